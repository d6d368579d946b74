#pragma once
// Tests of what happens when memory runs out ask for more than exists and expect std::bad_alloc.
// The operator new of AddressSanitizer and of ThreadSanitizer ends the program instead, so under
// them they skip themselves.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_UNLESS_NEW_CAN_FAIL() GTEST_SKIP() << "the sanitizer ends the program where operator new would throw"
#else
#define SKIP_UNLESS_NEW_CAN_FAIL() static_cast<void>(0)
#endif
