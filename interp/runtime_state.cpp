/*
 * Empties the variable stores and the return stack through their own release functions, then
 * resets control flow and the remaining shared globals.
 */
#include "interp/runtime_state.h"

#include "interp/args.h"
#include "interp/control_flow.h"
#include "interp/jumps.h"
#include "interp/variables.h"

namespace qrn {

void releaseInterpreterState() {
  freeAllNumericVariables();
  freeAllStringVariables();
  freeAllFloatVariables();
  freeReturnStack();
  resetControlFlow();
  anyTypeCode = kAnyNone;
  coordinateMode = kMetricCoordinates;
  lastAssignedNumeric = nullptr;
}

}  // namespace qrn
