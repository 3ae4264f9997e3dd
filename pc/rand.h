#pragma once

namespace pc {

// 0 to 32767, never seeded.
int rand();

}  // namespace pc
