#pragma once

// The helpers live in tests/support (the test-support library); this path stays for tests
// written against it.
#include "../support/widget_test_support.h"
