#pragma once

#include <string>

/** The documents and images built into the instrument, found by name.

    A resource's name is its file name in the repository's resources folder with every
    "." turned into "_" and every "-" removed ("background.png" is "background_png").
    The bytes are constant, live for the whole run and are never freed by the caller.
*/
namespace EmbeddedResources
{
/** The resource's first byte, with `dataSizeInBytes` set to its length; null and 0 for a
    null or empty name and for any name that is not exactly a resource's name. Any thread. */
const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);

/** The file name a resource was built from ("background.png"), or null. Any thread. */
const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);

/** How many resources there are, and the name of each (null outside 0..count-1). */
int getNumResources();
const char* getResourceName (int index);

/** The resource name for a file name: "a01_brilliant.png" gives "a01_brilliant_png". */
std::string resourceNameForFile (const std::string& fileName);
} // namespace EmbeddedResources
