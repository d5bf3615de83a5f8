/* The contract between the setup engine and a plug-in library: the one
   export RunTimeExecute and the progress callback the engine hands it. Both
   use the standard Windows calling convention (the callee removes the
   arguments); on 32-bit Windows every argument and result is 32 bits. */
#pragma once

#include <windows.h>

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* percent: 0 to 100, or -1 to change the text only. Returns 1 while the
   setup goes on, 0 once the user cancelled. Callable from any thread. */
typedef int32_t(__stdcall* TPluginProgressCallback)(int32_t percent, const char* text);

/* owner: the setup's progress window, or 0. variables: the whole variable
   store as comma text. parameters: the command's parameter string.
   reserved: points to a 32-bit 0. output: NULL in the first call, which
   returns the length of the new store text (-1: failure); in the second call
   a buffer of that length + 1 bytes, which receives the text and a NUL. */
typedef int32_t(__stdcall* TRunTimeExecute)(HWND owner, const char* variables, const char* parameters,
                                            TPluginProgressCallback progress, int32_t* reserved, char* output);

#ifdef __cplusplus
}

#if defined(__i386__) || defined(_M_IX86)
/* Six 32-bit arguments: 24 bytes the callee removes. */
static_assert(sizeof(HWND) == 4 && sizeof(const char*) == 4 && sizeof(TPluginProgressCallback) == 4 &&
                  sizeof(int32_t*) == 4 && sizeof(char*) == 4,
              "every argument of RunTimeExecute is 32 bits on 32-bit Windows");
#endif
#endif
