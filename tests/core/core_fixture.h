// The core test fixture lives with the shared test support, so that every test folder can use it.
#pragma once

#include "support/core_fixture.h"
