// A readable listing of a program image, for test failures and for looking at what the compiler made:
// each function's record, then its statements with operands shown by name where a global definition names them.
#pragma once

#include <string>

#include "kit/progs.h"

namespace kit {

std::string ProgsListing(const ProgsImage& image);

}  // namespace kit
