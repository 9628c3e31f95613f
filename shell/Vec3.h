// A three-component vector, the form in which floating texts take their
// position and direction (the screen is flat; z is carried, not used).
#pragma once

namespace fw {

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend constexpr bool operator==(Vec3, Vec3) = default;
};

}  // namespace fw
