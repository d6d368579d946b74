#pragma once
// Tests of what happens when memory runs out ask for more than exists and expect std::bad_alloc.
// AddressSanitizer's operator new ends the program instead, so under it they skip themselves.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNLESS_NEW_CAN_FAIL() GTEST_SKIP() << "AddressSanitizer ends the program where operator new would throw"
#else
#define SKIP_UNLESS_NEW_CAN_FAIL() static_cast<void>(0)
#endif
