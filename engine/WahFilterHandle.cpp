/*
 * Owns a WahFilter built for the given sample rate; starts disabled.
 */
#include "WahFilterHandle.h"

WahFilterHandle::WahFilterHandle (float sampleRate) : wah (std::make_unique<WahFilter> (sampleRate)) {}
