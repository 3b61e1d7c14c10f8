#pragma once
// Numbers of the play field that the scene's set-up, the wall builder and the paddle must agree on.
namespace PlayField {

// The side and top walls' thickness in world units. A wall stands with its inner face on the screen's edge,
// so its centre is half of this outside, and the paddle stops half of it from that centre.
inline constexpr float kWallThickness = 1.1f;
inline constexpr float kWallHalf = kWallThickness / 2;
static_assert(kWallHalf == 0.55f);

// The top of the brick grid, as a fraction of the camera's half height above the centre of the screen.
inline constexpr double kGridTop = 0.65;

// How far the paddle closes on its target each frame it is steered by a finger or the pointer.
inline constexpr float kPaddleFollow = 0.35f;

}  // namespace PlayField
