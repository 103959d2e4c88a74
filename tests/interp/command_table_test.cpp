// The assembled command tables against the complete keyword lists of the
// language, and the keyword index against the binary search.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "interp/commands.h"
#include "shell/errors.h"
#include "tests/interp/interpreter.h"
#include "tests/interp/language_keywords.h"

#ifdef QRN_PRODUCT_TABLES
#include "shell/win32_command_sets.h"
#endif

namespace qrn::testing {
namespace {

// Keywords of the language whose subsystems are not built yet.  Remove a
// keyword from here when its command is built: the test fails until then.
const std::set<std::string> kNotYetBuilt = {
    // main table
    "ABORTSHUTDOWN", "ABOUTQUARN", "ABOUTUSER", "ADDFONT", "APPWINDOWHANDLE", "AVICLOSEPLAYWINDOW",
    "AVICREATEPLAYWINDOW", "AVIPLAYCLIP", "AVISTOPCLIP", "BEEP", "CALIBRATEIMAGE", "CHANGEMENUITEM",
    "CHANGETOOLBARBTN", "CHOOSEFONT", "CLEARCOMMPORT", "CLIPBOARDAPPEND", "CLIPBOARDEMPTY", "CLIPBOARDGET",
    "CLIPBOARDGETBITMAP", "CLIPBOARDPUT", "CLIPBOARDPUTBITMAP", "COMPUTEIMAGE",
    "COMPUTEIMAGEBOX", "CONVERTCOLORSPACE", "COPYWINDOWTOCLIPBOARD", "COUNTCMDLINEARGS", "COUNTREGDUSERCMDS",
    "CREATE5x5FILTER", "CUSTOMCOLOR", "CUSTOMIZETOOLBTN", "DC_CAMERACLOSE", "DC_CAMERAOPEN", "DC_DELETEPICTURE",
    "DC_DRIVERCLOSE", "DC_DRIVEROPEN", "DC_TAKEPICTURE", "DDEEXECUTE", "DDEINITIATE", "DDEPOKE", "DDEREQUEST",
    "DDETERMINATE", "DIRCHANGE", "DIREXPLORE", "DIRGET", "DIRGETSYSTEM", "DIRGETWINDOWS", "DIRLISTFILES",
    "DIRMAKE", "DIRREMOVE", "DISKCHANGE", "DLGUNITSTOPIXELS", "DRAGACCEPTFILE", "DRAWSTATUSWINTEXT", "DROPFILESERVER",
    "EMPTYRECYCLEBIN", "ENLARGEIMAGE", "ENLARGEIMAGEBOX", "ENUMCHILDWINDOWS", "ENUMDISPLAYMONITORS",
    "ENUMPRINTERS", "ENUMWINDOWS", "ESCCOMMFUNCTION", "EXITWINDOWS", "EXTRACTLISTIMAGERECT", "FILECOPY",
    "FILEDELETE", "FILEEXIST", "FILEEXTENSION", "FILEGET", "FILEGETDATE", "FILEGETDATEEXT", "FILEGETSIZE",
    "FILEGETTEMPNAME", "FILEGETTIME", "FILEGETTIMEEXT", "FILEMOVE", "FILENAME", "FILEPATH", "FILEREAD_ASCII",
    "FILEREAD_BINARY", "FILEREAD_INI", "FILERENAME", "FILESAVEAS", "FILEWRITE_ASCII", "FILEWRITE_BINARY",
    "FILEWRITE_INI", "FILTERIMAGE15X", "FILTERIMAGE5X", "FINDEXECUTABLE", "FREEDLL",
    "GEOCORRECTIMAGE", "GEOTRANSLATEIMAGE", "GETCMDLINE",
    "GETCOMMPORT", "GETCOMPUTERNAME", "GETCOPYDATAMSG", "GETCPUINFO", "GETDIALOGUNITS", "GETDISKSPACE",
    "GETDRAGLIST", "GETENVSTRING", "GETENVVARIABLE", "GETFONTFACE", "GETLOCALTIME", "GETMENUSTATUS",
    "GETSCREENCAPS", "GETSCREENWORKAREA", "GETSPECIALFOLDER", "GETSYSPOWERSTATUS", "GETSYSTEMMETRICS",
    "GETSYSTEMTIME", "GETTEMPPATH", "GETTIMEZONE", "GETTOOLBARBTNSTATUS", "GETVOLUMEINFO", "GETVOLUMETYPE", "GLOBALMEMSTATUS", "HTMLCONTROL", "IDR_CLOSE", "IDR_GETDATADIR", "IDR_GETDIR",
    "IDR_GETEXTENSIONS", "IDR_GETLANGUAGE", "IDR_GETPROGRESS", "IDR_INITPROGRESSTRACKING", "IDR_ISPRESENT",
    "IDR_LAUNCH", "IDR_LAUNCHMODULE", "IDR_REGISTERCLIENT", "IDR_SETDATADIR", "IDR_SETDEBUGMODE",
    "IDR_SETEXTENSIONS", "IDR_SETPROGRESS", "IDR_UNREGISTERCLIENT", "IMAGEBOX", "INFOMENU", "INSERTLISTIMAGERECT",
    "JOYGETDEVCAPS", "JOYGETNUMDEVS", "JOYGETTHRESHOLD", "JOYRELEASECAPTURE", "JOYSETCAPTURE",
    "JOYSETTHRESHOLD", "LINEARENHANCEIMAGE", "LISTBOX", "LISTBOXEXT", "LOADDLL", "LOGOFF", "MAKECMYKSEPARATES",
    "MESSAGEBEEP", "MESSAGEBOX", "MONITORFROMPOINT", "MONITORFROMRECT", "MONITORFROMWINDOW", "MONTHCALCONTROL",
    "NLENHANCEIMAGE", "OVERLAYIMAGE", "PASSWORDBOX", "PATHADDBACKSLASH", "PATHADDEXTENSION", "PATHAPPEND",
    "PATHCANONICALIZE", "PATHCOMBINE", "PATHCOMMONPREFIX", "PATHCOMPACTPATH", "PATHFINDNEXTCOMPONENT",
    "PATHFINDONPATH", "PATHISDIRECTORY", "PATHISDIRECTORYEMPTY", "PATHISHTMLFILE", "PATHISLFNFILESPEC",
    "PATHISSYSTEMFOLDER", "PATHMAKESYSTEMFOLDER", "PATHQUOTESPACES", "PATHREMOVEARGS", "PATHREMOVEEXTENSION",
    "PATHREMOVEFILESPEC", "PATHRENAMEEXTENSION", "PATHUNMAKESYSTEMFOLDER", "PATHUNQUOTESPACES",
    "PIXELSTODLGUNITS", "PRINTBITMAP", "PRINTFILE", "PROGRESSBAR", "QUERYRECYCLEBIN",
    "RAWDATAPARAMBOX", "RDBCLOSEKEY", "RDBCREATEKEY", "RDBDELETEKEY", "RDBENUMKEY", "RDBOPENKEY", "RDBQUERYKEY",
    "RDBQUERYVALUE", "RDBSETVALUE", "READBITMAPRECT", "READCOMMPORT", "READRAWBITMAP", "REGISTEREXTLIBCMDSET", "REMAPIMAGE", "REMOVEFONT", "ROTATEIMAGEEXT",
    "ROTATERECTANGLE", "RUN", "RUNEXT", "SCROLLBAR", "SCROLLBARGETVALUE", "SCROLLBARREMOVE",
    "SCROLLBARSETPOSITION", "SCROLLBARSETRANGE", "SENDCOPYDATAMSG", "SENDKEYS", "SETCOMMPORT", "SETCOMPUTERNAME",
    "SETENVVARIABLE", "SETLOCALTIME",
    "SETPRIORITY", "SETSENDKEYSPRIORITY", "SETSYSTEMTIME", "SETWORKINGDIRBOX", "SHELLABOUT", "SHUTDOWN", "STATUSWINDOW", "TASKBARICON", "TEXTBOX",
    "TEXTBOXEXT", "TIMETOASCII", "TRACKBAR", "TRACKBARGETVALUE", "TRACKBARREMOVE", "TRACKBARSETPOSITION",
    "TRACKBARSETRANGE", "TWAIN_ACQUIRENATIVE", "TWAIN_ACQUIRETOCLIPBOARD", "TWAIN_ACQUIRETOFILENAME",
    "TWAIN_CLOSESOURCE", "TWAIN_CLOSESOURCEMANAGER", "TWAIN_DISABLESOURCE", "TWAIN_ENABLESOURCE",
    "TWAIN_GETBITDEPTH", "TWAIN_GETBITMAPPARAMS", "TWAIN_GETCURRENTRES", "TWAIN_GETCURRENTUNITS",
    "TWAIN_GETPIXELTYPE", "TWAIN_GETSTATE", "TWAIN_ISAVAILABLE", "TWAIN_LOADSOURCEMANAGER",
    "TWAIN_OPENDEFAULTSOURCE", "TWAIN_OPENSOURCEMANAGER", "TWAIN_QRNVERSION", "TWAIN_REGISTERAPP",
    "TWAIN_SELECTSOURCE", "TWAIN_SETBITDEPTH", "TWAIN_SETCURRENTRES", "TWAIN_SETCURRENTUNITS",
    "TWAIN_SETPIXELTYPE", "TWAIN_UNLOADSOURCEMANAGER", "UNREGISTERUSERCMDS", "UPDATEPROGRESSBAR", "VIEWFILTERFILE", "WAITCOMMEVENT", "WAVGETDEVCAPS",
    "WAVGETNUMDEVS", "WAVGETPITCH", "WAVGETPLAYRATE", "WAVGETVOLUME", "WAVPLAYSOUND", "WAVSETPITCH",
    "WAVSETPLAYRATE", "WAVSETVOLUME", "WINADJUSTRECT", "WINCLOSE", "WINEXIST", "WINGETACTIVE", "WINGETCLIENTRECT",
    "WINGETLOCATION", "WINHELP", "WINHTMLHELP", "WINLOCATE", "WINSETACTIVE", "WINSHOW",
    "WINTITLE", "WINVERSION", "WRITEBITMAPRECT", "WRITECOMMPORT", // special table
    "CHOOSECOLOR", "COMBOBOX", "CREATEPALFILE", "DIALOGBOX", "REGISTERUSERCOMMAND", "SETEDITCONTROL",
    "SETMENU", "SETPOPUPMENU", "TOOLBAR", "TOOLWINDOW", };

#ifdef QRN_PRODUCT_TABLES
// The tables of qrn.exe: the portable sets and the Win32 ones.
constexpr bool kAllSubsystems = true;
// ASSERT_TRUE needs a void function and returns only from this helper, so a failed install is
// recorded but the calling test still goes on.
void installTablesUnderTest() {
  std::string problem;
  ASSERT_TRUE(installCommandTables(win32CommandSets(), &problem)) << problem;
}
#else
// Natively the Win32-only commands are absent, so a keyword may be neither
// built here nor listed; the Win32 build of this test checks that case.
constexpr bool kAllSubsystems = false;
void installTablesUnderTest() { installPortableTables(); }
#endif

// A set drops repeats silently, so duplicate rows cannot show up in the result;
// expectSortedAndDistinct catches those.
std::set<std::string> keywordsOf(const std::vector<CommandRow>& rows) {
  std::set<std::string> words;
  for (const CommandRow& row : rows) words.insert(row.keyword);
  return words;
}

// Comparing neighbours with a strict less-than proves order and distinctness together: two equal
// keywords compare as 0 and fail just like a swapped pair. searchTable works by halving, so one
// row out of place could hide others from it.
void expectSortedAndDistinct(const std::vector<CommandRow>& rows, const char* table) {
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_LT(compareWords(rows[i - 1].keyword, rows[i].keyword), 0)
        << table << ": " << rows[i - 1].keyword << " before " << rows[i].keyword;
}

// Every keyword of `language` is either built in `built` or listed as not
// yet built, never both; every built keyword belongs to `language`.
void expectBuiltOrListed(const std::vector<std::string>& language, const std::set<std::string>& built,
                         const char* table) {
  std::set<std::string> known(language.begin(), language.end());
  for (const std::string& word : language) {
    // Built and listed together fails in either build, so adding a row for BEEP, for example,
    // breaks the test until BEEP leaves kNotYetBuilt. Being neither fails only when kAllSubsystems
    // is true.
    bool isBuilt = built.count(word) > 0, isListed = kNotYetBuilt.count(word) > 0;
    EXPECT_FALSE(isBuilt && isListed) << word << " is built: remove it from kNotYetBuilt";
    if (kAllSubsystems)
      EXPECT_TRUE(isBuilt || isListed) << table << " keyword " << word << " is neither built nor listed as not yet built";
  }
  // The reverse direction finds misspelled rows and rows put in the wrong table, since language
  // holds the keywords of one table only.
  for (const std::string& word : built) EXPECT_TRUE(known.count(word)) << word << " is no " << table << " keyword";
}

TEST(CommandTables, MatchTheLanguageKeywordLists) {
  installTablesUnderTest();
  // The counts are checked on their own because a keyword dropped from both the language list and
  // the table would pass the word-by-word checks below.
  ASSERT_EQ(languageMainKeywords().size(), size_t(kMainCommandCount));
  ASSERT_EQ(languageSpecialKeywords().size(), size_t(kSpecialCommandCount));
  expectSortedAndDistinct(mainTable(), "main");
  expectSortedAndDistinct(specialTable(), "special");
  expectBuiltOrListed(languageMainKeywords(), keywordsOf(mainTable()), "main");
  expectBuiltOrListed(languageSpecialKeywords(), keywordsOf(specialTable()), "special");
  std::set<std::string> language(languageMainKeywords().begin(), languageMainKeywords().end());
  language.insert(languageSpecialKeywords().begin(), languageSpecialKeywords().end());
  // Without this a misspelled entry in kNotYetBuilt would go unnoticed, because
  // expectBuiltOrListed only looks up words that the language has.
  for (const std::string& word : kNotYetBuilt) EXPECT_TRUE(language.count(word)) << word << " is listed but unknown";
}

// Checks the reference lists by themselves, with the same compareWords ordering that the tables
// are held to. No table has to be installed for it.
TEST(CommandTables, LanguageListsAreInTableOrder) {
  for (const auto* list : {&languageMainKeywords(), &languageSpecialKeywords()})
    for (size_t i = 1; i < list->size(); ++i)
      EXPECT_LT(compareWords((*list)[i - 1].c_str(), (*list)[i].c_str()), 0) << (*list)[i];
}

// The index must answer exactly as the searches by halving in dispatch order.
KeywordHit::Kind searchInDispatchOrder(char* word) {
  // End words are refused by installCommandTables and so are in neither table; they must be
  // recognised before the searches, which would miss them.
  if (isEndWord(word)) return KeywordHit::kEnd;
  // searchTable is given no word; it reads the one at scriptCursor, so the cursor must be set
  // first.
  scriptCursor = word;
  // Row 0 is a valid hit, hence the test for >= 0. The special table is asked before the main one,
  // as the name of this function says.
  if (searchTable(specialTable().data(), int(specialTable().size())) >= 0) return KeywordHit::kSpecial;
  if (searchTable(mainTable().data(), int(mainTable().size())) >= 0) return KeywordHit::kMain;
  return KeywordHit::kNone;
}

// Feeds each word to both lookups and requires the same kind of answer. The full language lists
// are used, not just the installed rows, so commands absent from the portable tables exercise the
// not-found path too.
TEST(CommandTables, IndexGivesTheSameAnswersAsTheBinarySearch) {
  installPortableTables();
  ScriptFixture script;
  std::vector<std::string> words = languageMainKeywords();
  words.insert(words.end(), languageSpecialKeywords().begin(), languageSpecialKeywords().end());
  // The extras cover end words in mixed case, a bracket straight after the word, longer words that
  // begin like a keyword, such as ENDING and GOSUB1, single characters and the empty word.
  for (const char* extra : {"end", "Quit(", "stop", "ENDING", "setmouse", "SET", "sEt[]", "if(", "goto_",
                            "GOSUB1", "x", "_", "", "RETURN$", "For"})
    words.push_back(extra);
  for (const std::string& word : words) {
    // The space ends the word, and it turns the empty extra into a text of one blank instead of
    // nothing.
    std::string text = word + " ";
    script.loadRaw(text);
    // The word is taken from scriptBuffer + 1, so the first byte of the buffer is not part of it.
    char* start = scriptBuffer + 1;
    // The index is asked first and its answer kept in hit, because the reference search then sets
    // scriptCursor and may move it.
    KeywordHit hit = lookupKeyword(start);
    EXPECT_EQ(hit.kind, searchInDispatchOrder(start)) << word;
    if (hit.kind == KeywordHit::kNone) {
      // The reference search has itself put scriptCursor at start, so this holds only if its
      // failed searches of both tables left it there. errorState must point at the same word.
      EXPECT_EQ(scriptCursor, start) << "a failed search leaves the cursor";
      EXPECT_EQ(errorState.position, start);
      EXPECT_EQ(std::string(errorState.message), messageText(69));
    }
    // The row is compared only when the hit carries one. start is followed by a space and perhaps
    // more text, so compareWords has to stop where the word ends.
    if (hit.row) {
      EXPECT_EQ(compareWords(start, hit.row->keyword), 0) << word;
    }
  }
}

// Only fills the handler field; the rows using it are all meant to be refused at install time, so
// it is not expected to run.
int dummyHandler() { return 1; }
// An empty argument list is still a non-null descriptor, which sets it apart from the nullptr rows
// below.
constexpr ArgElement kNone[] = {kEnd};

TEST(CommandTables, InstallRefusesDuplicatesAndMalformedRows) {
  installPortableTables();
  size_t mainRows = mainTable().size();
  // Each row breaks one rule. GOTO is tried for both tables, once in lower case, so duplicates
  // must be found across tables and without regard to case. The NEWONE rows require a descriptor
  // for a main command, none for a special one, and a handler.
  struct Case {
    CommandRow row;
    const char* fault;
  } cases[] = {
      {{"GOTO", CommandTable::kMain, kNone, dummyHandler, kNoFacts}, "duplicate keyword GOTO"},
      {{"goto", CommandTable::kSpecial, nullptr, dummyHandler, kNoFacts}, "duplicate keyword goto"},
      {{"Quit", CommandTable::kMain, kNone, dummyHandler, kNoFacts}, "test: Quit is an end word"},
      {{"NEWONE", CommandTable::kMain, nullptr, dummyHandler, kNoFacts},
       "test: NEWONE is a main command without a descriptor"},
      {{"NEWONE", CommandTable::kSpecial, kNone, dummyHandler, kNoFacts},
       "test: NEWONE is a special command with a descriptor"},
      {{"NEWONE", CommandTable::kMain, kNone, nullptr, kNoFacts}, "test: NEWONE has no handler"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case keeps an earlier message from passing as the new one.
    std::string problem;
    EXPECT_FALSE(installCommandTables({CommandSet{"test", &c.row, 1}}, &problem)) << c.fault;
    EXPECT_EQ(problem, c.fault);
    // The portable tables were installed before mainRows was taken, so a refused row that still
    // got into the main table would show as a larger size.
    EXPECT_EQ(mainTable().size(), mainRows) << "the tables stay as they were";
  }
}

}  // namespace
}  // namespace qrn::testing
