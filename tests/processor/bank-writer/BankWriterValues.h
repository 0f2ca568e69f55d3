#pragma once

/** The volume the bank writer gives its program number `index`: the same in every run,
    and different for neighbours, so a program found with another's values shows. */
inline float bankWriterVolumeFor (int index)
{
    return (float) ((index % 90) + 5) / 100.0f;
}
