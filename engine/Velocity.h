#pragma once

// MIDI velocity 0..127 as a factor 0..1. Voices multiply by this reciprocal rather than
// divide by 127: the two differ in the last bit for some velocities, and the sound was
// voiced with the product.
inline constexpr float perVelocityStep = 1.0f / 127.0f;

// The factor as the voices have always used it, to the bit.
static_assert (perVelocityStep == 0.007874016f, "the velocity factor the sound was voiced with");
