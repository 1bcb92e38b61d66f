/*
 * Creates the shared state at the first call and returns that same object afterwards.
 */
#include "common/AppState.h"

AppState& App() {
  static AppState state;
  return state;
}
