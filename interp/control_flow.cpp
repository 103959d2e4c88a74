// IF / ELSE / ENDIF, WHILE / ENDWHILE, FOR / NEXT, BREAK and the SWITCH
// family.  The script is run from its text, so a block finds its end by
// scanning forward when it starts and records the positions in small
// per-level tables; the commands then jump with the cursor.
#include "interp/control_flow.h"

#include "interp/args.h"
#include "interp/dispatch.h"
#include "interp/script.h"
#include "interp/variables.h"
#include "shell/errors.h"

namespace qrn {

namespace {

constexpr int kLevels = 16;

struct IfLevel {
  char* endif;      // first byte of the matching ENDIF
  char* elseWord;   // first byte of its ELSE, or null
};
struct WhileLevel {
  char* condition;  // first byte of the condition text
  char* exit;       // byte after ENDWHILE
  bool foundEnd;
};
struct ForLevel {
  NumericVariable* control;
  int32_t limit;
  int32_t step;
  char* body;
  bool foundEnd;
  char* exit;
};

int ifDepth = 0;
IfLevel ifLevels[kLevels];
int whileTop = -1;
WhileLevel whileLevels[kLevels];
int forTop = -1;
ForLevel forLevels[kLevels];

// --- Scanning helpers ---------------------------------------------------------

// Moves up to `n` bytes forward, never past the end marker.
char* forward(char* p, int n) {
  while (n-- > 0 && *p != kEndMarker) ++p;
  return p;
}

char* lineEnd(char* p) {
  while (!isLineEndByte(*p)) ++p;
  return p;
}

// From a literal's opening quote to its closing zero byte (or the end
// marker when the text is not what the pre-scan left).
char* literalEnd(char* quote) {
  char* p = quote + 1;
  while (*p != 0 && *p != kEndMarker) ++p;
  return p;
}

// Past a comment at `brace`; null when it does not close.
char* pastComment(char* brace) {
  char* saved = scriptCursor;
  scriptCursor = brace;
  bool closed = skipComment();
  char* after = scriptCursor;
  scriptCursor = saved;
  return closed ? after : nullptr;
}

// The keyword `word` stands at `p` as a whole word.
bool wordAt(const char* p, const char* word) {
  return !isIdentByte(p[-1]) && compareWords(p, word) == 0;
}

int wordLength(const char* p) {
  const char* q = p;
  while (isIdentByte(*q)) ++q;
  return int(q - p);
}

// The `closer` word that ends the block whose body starts at `from`: blocks
// opened by `opener` inside it are counted, both as whole words; literals
// and comments are passed.  Null when the text ends first.
char* findClosingWord(char* from, const char* opener, const char* closer) {
  int nested = 0;
  for (char* p = from;;) {
    char c = *p;
    if (c == kEndMarker) return nullptr;
    if (c == '"') {
      p = literalEnd(p);
      continue;
    }
    if (c == '{') {
      p = pastComment(p);
      if (!p) return nullptr;
      continue;
    }
    if (isIdentStartByte(c)) {
      if (wordAt(p, opener)) {
        ++nested;
      } else if (wordAt(p, closer)) {
        if (nested == 0) return p;
        --nested;
      }
    }
    p += isIdentByte(c) ? wordLength(p) : 1;
  }
}

// --- Conditions --------------------------------------------------------------

constexpr ArgElement kStrCondition[] = {kString, kStrCompare, kString, kEnd};

// One integer operand of a condition, read as the parser reads P_NUMBER.
bool readConditionNumber(int slot) {
  return skipBlanksAndComments() && readIntegerArgument(&argBlock[slot].number);
}

// The integer form, P_NUMBER P_COMPARE P_NUMBER, read straight in: the
// loops run it every pass, so it skips the descriptor walk.  The slots are
// filled as the parser would fill them.
bool readIntCondition(bool* result) {
  if (!readConditionNumber(0) || !skipBlanksAndComments()) return false;
  CompareOp op = readIntCompare();
  argBlock[1].number = int32_t(op);
  if (op == CompareOp::kNone || !readConditionNumber(2) || !skipBlanksAndComments()) return false;
  *result = compareIntegers(op, argInt(0), argInt(2));
  return true;
}

// An integer comparison, or else a string comparison, at the cursor.
bool readCondition(bool* result) {
  char* start = scriptCursor;
  if (readIntCondition(result)) return true;
  scriptCursor = start;
  if (!parseArguments(kStrCondition)) return false;
  *result = compareTexts(CompareOp(argInt(2)), argText(0), argText(3));
  return true;
}

bool passThen() {
  if (!skipBlanksAndComments()) return false;
  if (compareWordAtCursor("THEN") != 0) return false;
  passIdentifier();
  return true;
}

// --- IF ------------------------------------------------------------------------

// Finds the ENDIF (and ELSE) of the block IF at level ifDepth, passing
// nested IFs by scanning them in turn.  On success the depth has risen by
// one.  Failures are reported at `ifKeyword`, the IF whose scan failed.
bool ifScan(char* from, char* ifKeyword) {
  int level = ifDepth;
  if (level >= kLevels) {
    recordError(38, ifKeyword);
    return false;
  }
  ifLevels[level] = {nullptr, nullptr};
  char* p = from;
  for (;;) {
    char c = *p;
    if (c == kEndMarker) {
      recordError(39, ifKeyword);
      return false;
    }
    if (c == '"') {
      p = literalEnd(p);
      continue;
    }
    if (c == '{') {
      char* past = pastComment(p);
      if (!past) {
        recordError(39, ifKeyword);
        return false;
      }
      p = past;
      continue;
    }
    // Keywords count only as whole words, as in the WHILE and FOR scans:
    // "blendif", "myelse" or "motif" in a block are names, not an ENDIF,
    // an ELSE or a nested IF.
    if (isIdentByte(c) && p > scriptBuffer && isIdentByte(p[-1])) {
      ++p;
      continue;
    }
    if (c == 'E' || c == 'e') {
      if (compareWords(p, "ELSE") == 0) {
        ifLevels[level].elseWord = p;
        p = forward(p, 5);
        continue;
      }
      if (compareWords(p, "ENDIF") == 0) {
        ifLevels[level].endif = p;
        ++ifDepth;
        return true;
      }
      ++p;
      continue;
    }
    if ((c == 'I' || c == 'i') && (p[1] == 'F' || p[1] == 'f') && (p[2] == ' ' || p[2] == '\t')) {
      char* nestedIf = p;
      char* saved = scriptCursor;
      scriptCursor = p + 2;
      bool truth;
      bool isIf = readCondition(&truth);
      bool oneLine = isIf && passThen();
      char* next = scriptCursor;
      scriptCursor = saved;
      if (!isIf) {
        // Not a condition after all ("motif = 1"): an ordinary word.
        p += 3;
        continue;
      }
      if (oneLine) {
        p = forward(lineEnd(next), 1);
        continue;
      }
      ++ifDepth;
      if (!ifScan(next, nestedIf)) return false;
      // Undo the nested level and its scan's own rise; go on just past
      // the nested ENDIF.
      ifDepth -= 2;
      p = forward(ifLevels[ifDepth + 1].endif, 5 + 2);
      continue;
    }
    if (c == 'I' || c == 'i') {
      p = forward(p, (p[1] == 'F' || p[1] == 'f') ? 3 : 2);
      continue;
    }
    ++p;
  }
}

int ifCommand() {
  char* keyword = commandStart;
  bool truth;
  if (!readCondition(&truth)) return 0;
  char* afterCondition = scriptCursor;
  if (passThen()) {
    if (!truth) scriptCursor = lineEnd(scriptCursor);
    return 1;
  }
  clearErrorMessage();
  int level = ifDepth;
  if (!ifScan(afterCondition, keyword)) return 0;
  const IfLevel& found = ifLevels[level];
  if (truth) {
    scriptCursor = afterCondition;
  } else if (found.elseWord) {
    scriptCursor = forward(found.elseWord, 4);
  } else {
    scriptCursor = found.endif;
  }
  return 1;
}

// Reached at the end of the true block: on to the ENDIF.
int elseCommand() {
  if (ifDepth <= 0) {
    recordError(69, commandStart);
    return 0;
  }
  scriptCursor = ifLevels[ifDepth - 1].endif;
  return 1;
}

int endifCommand() {
  if (ifDepth <= 0) {
    host().messageBox("Orphan ENDIF without IF-ELSE structure located.", "Syntax Error", kMbIconWarning);
    return 0;
  }
  --ifDepth;
  scriptCursor = forward(ifLevels[ifDepth].endif, 5);
  return 1;
}

// --- WHILE -----------------------------------------------------------------------

char* findEndWhile(char* from) { return findClosingWord(from, "WHILE", "ENDWHILE"); }

void leaveWhileLevel() {
  WhileLevel& level = whileLevels[whileTop];
  scriptCursor = level.exit;
  level.exit = nullptr;
  --whileTop;
}

int whileCommand() {
  if (!skipBlanksAndComments()) {
    recordError(69, scriptCursor);
    return 0;
  }
  if (whileTop + 1 >= kLevels) {
    recordError(40, commandStart);
    return 0;
  }
  WhileLevel& level = whileLevels[++whileTop];
  level.condition = scriptCursor;
  bool truth;
  if (!readCondition(&truth)) {
    recordError(69, scriptCursor);
    return 0;
  }
  char* afterCondition = scriptCursor;
  level.foundEnd = false;
  char* endWhile = findEndWhile(afterCondition);
  if (!endWhile) {
    recordError(40, afterCondition);
    return 0;
  }
  level.foundEnd = true;
  level.exit = endWhile + 8;
  if (!truth) leaveWhileLevel();
  return 1;
}

int endwhileCommand() {
  if (whileTop < 0) return 1;
  WhileLevel& level = whileLevels[whileTop];
  if (!level.foundEnd || !level.condition) return 1;
  scriptCursor = level.condition;
  bool truth;
  if (!readCondition(&truth) || !truth) {
    clearErrorMessage();
    leaveWhileLevel();
  }
  return 1;
}

// --- FOR -----------------------------------------------------------------------------

enum ForWord : int32_t { kTo = 0, kBy = 1, kNextWord = 2, kBreakWord = 3 };
constexpr KeywordEntry kForWords[] = {{"TO", kTo}, {"BY", kBy}, {"NEXT", kNextWord}, {"BREAK", kBreakWord}, {nullptr, 0}};

int32_t forWordAtCursor() {
  for (const KeywordEntry* k = kForWords; k->name; ++k)
    if (compareWordAtCursor(k->name) == 0) return k->value;
  return -1;
}

// Where the loop goes on after it ends: after NEXT, and after a name that
// follows NEXT on the same line (NEXT i) when it is not a command.
char* forExitAfter(char* next) {
  char* p = next + 4;
  char* q = p;
  while (*q == ' ' || *q == '\t') ++q;
  if (!isIdentStartByte(*q) || lookupKeyword(q).kind != KeywordHit::kNone) return p;
  return q + wordLength(q);
}

char* findNext(char* from) { return findClosingWord(from, "FOR", "NEXT"); }

bool failFor(char* at) {
  recordError(34, at);
  return false;
}


int forCommand() {
  if (forTop + 1 >= kLevels) return failFor(commandStart);
  ForLevel& level = forLevels[++forTop];
  level.control = nullptr;
  if (!skipBlanksAndComments() || !runAssignment() || !lastAssignedNumeric) {
    recordError(69, scriptCursor);
    return 0;
  }
  level.control = lastAssignedNumeric;
  if (!skipBlanksAndComments() || forWordAtCursor() != kTo) return failFor(scriptCursor);
  passIdentifier();
  if (!skipBlanksAndComments() || !readIntegerArgument(&level.limit)) return failFor(scriptCursor);
  if (!skipBlanksAndComments()) return failFor(scriptCursor);
  char* examined = scriptCursor;
  level.step = 1;
  switch (forWordAtCursor()) {
    case kTo: return failFor(scriptCursor);
    case kBy:
      passIdentifier();
      if (!skipBlanksAndComments() || !readIntegerArgument(&level.step)) return failFor(scriptCursor);
      scriptCursor = forward(lineEnd(scriptCursor), 1);
      break;
    default: break;  // no word, or NEXT / BREAK: the body starts here
  }
  level.body = scriptCursor;
  level.foundEnd = false;
  char* next = findNext(level.body);
  if (!next) return failFor(examined);
  level.foundEnd = true;
  level.exit = forExitAfter(next);
  return 1;
}

void leaveForLevel() {
  ForLevel& level = forLevels[forTop];
  scriptCursor = level.exit;
  level.body = nullptr;
  level.foundEnd = false;
  level.control = nullptr;
  level.exit = nullptr;
  --forTop;
}

int nextCommand() {
  if (forTop < 0 || !forLevels[forTop].foundEnd) return 1;
  ForLevel& level = forLevels[forTop];
  int32_t v = level.control->value;
  if (v < level.limit) {
    level.control->value = int32_t(uint32_t(v) + uint32_t(level.step));
    scriptCursor = level.body;
  } else {
    leaveForLevel();
  }
  return 1;
}

// Leaves the innermost FOR and the innermost WHILE, whichever are active.
int breakCommand() {
  if (forTop >= 0 && forLevels[forTop].foundEnd) leaveForLevel();
  if (whileTop >= 0 && whileLevels[whileTop].foundEnd) {
    whileLevels[whileTop].foundEnd = false;
    leaveWhileLevel();
  }
  return 1;
}

int switchCommand() { return 0; }

int noOperation() { return 1; }

constexpr CommandRow kRows[] = {
    {"IF", CommandTable::kSpecial, nullptr, ifCommand, kNoFacts},
    {"ELSE", CommandTable::kSpecial, nullptr, elseCommand, kNoFacts},
    {"ENDIF", CommandTable::kSpecial, nullptr, endifCommand, kNoFacts},
    {"WHILE", CommandTable::kSpecial, nullptr, whileCommand, kNoFacts},
    {"ENDWHILE", CommandTable::kSpecial, nullptr, endwhileCommand, kNoFacts},
    {"FOR", CommandTable::kSpecial, nullptr, forCommand, kNoFacts},
    {"NEXT", CommandTable::kSpecial, nullptr, nextCommand, kNoFacts},
    {"BREAK", CommandTable::kSpecial, nullptr, breakCommand, kNoFacts},
    {"SWITCH", CommandTable::kSpecial, nullptr, switchCommand, kNoFacts},
    {"CASE", CommandTable::kSpecial, nullptr, noOperation, kNoFacts},
    {"DEFAULT", CommandTable::kSpecial, nullptr, noOperation, kNoFacts},
};

}  // namespace

void resetControlFlow() {
  ifDepth = 0;
  whileTop = -1;
  forTop = -1;
  for (int i = 0; i < kLevels; ++i) {
    ifLevels[i] = {};
    whileLevels[i] = {};
    forLevels[i] = {};
  }
}

CommandSet controlFlowCommands() { return commandSet("control flow", kRows); }

}  // namespace qrn
