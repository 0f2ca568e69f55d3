#pragma once

/** Makes VelmoraAudioProcessorEditor the window every processor creates. */
namespace InstrumentEditor
{
/** Message thread (or the thread that creates the first processor); idempotent. */
void install();
} // namespace InstrumentEditor
