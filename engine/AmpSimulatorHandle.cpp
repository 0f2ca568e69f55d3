#include "AmpSimulatorHandle.h"

AmpSimulatorHandle::AmpSimulatorHandle (float sampleRate) : amp (std::make_unique<AmpSimulator> (sampleRate))
{
}
