#pragma once

// A family of result codes is written once, as a table of names in code order (0, 1, 2, ...):
//
//   #define MY_RESULTS(X) X (MyResultNoError) X (MyResultTimeout)
//   enum MyResult { MY_RESULTS (TARNOMBI_RESULT_ENUM_ENTRY) NumMyResults };
//   static const char* const keys[] { MY_RESULTS (TARNOMBI_RESULT_KEY_ENTRY) };
//
// Each code's string-table key is its name.
#define TARNOMBI_RESULT_ENUM_ENTRY(name) name,
#define TARNOMBI_RESULT_KEY_ENTRY(name) #name,
