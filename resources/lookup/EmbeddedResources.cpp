#include "EmbeddedResources.h"

#include <cstring>

#if VELMORA_HAS_RESOURCE_DATA
#include "EmbeddedResourceData.h"
#endif

namespace EmbeddedResources
{
namespace
{
// The generated lookup hashes the name and trusts the hash, so a name that is no
// resource but happens to share a resource's hash would get that resource's bytes.
// Only names found verbatim in the generated list go on to the hash lookup.
bool isResourceName (const char* name)
{
#if VELMORA_HAS_RESOURCE_DATA
    for (int i = 0; i < EmbeddedResourceData::namedResourceListSize; ++i)
        if (std::strcmp (EmbeddedResourceData::namedResourceList[i], name) == 0)
            return true;
#endif
    (void) name;
    return false;
}
} // namespace

const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;

    if (resourceNameUTF8 == nullptr || *resourceNameUTF8 == 0 || !isResourceName (resourceNameUTF8))
        return nullptr;

#if VELMORA_HAS_RESOURCE_DATA
    return EmbeddedResourceData::getNamedResource (resourceNameUTF8, dataSizeInBytes);
#else
    return nullptr;
#endif
}

const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)
{
    if (resourceNameUTF8 == nullptr || !isResourceName (resourceNameUTF8))
        return nullptr;

#if VELMORA_HAS_RESOURCE_DATA
    return EmbeddedResourceData::getNamedResourceOriginalFilename (resourceNameUTF8);
#else
    return nullptr;
#endif
}

int getNumResources()
{
#if VELMORA_HAS_RESOURCE_DATA
    return EmbeddedResourceData::namedResourceListSize;
#else
    return 0;
#endif
}

const char* getResourceName (int index)
{
    if (index < 0 || index >= getNumResources())
        return nullptr;

#if VELMORA_HAS_RESOURCE_DATA
    return EmbeddedResourceData::namedResourceList[index];
#else
    return nullptr;
#endif
}

std::string resourceNameForFile (const std::string& fileName)
{
    std::string name;
    name.reserve (fileName.size());

    for (const char c : fileName)
    {
        if (c == '.')
            name += '_';
        else if (c != '-')
            name += c;
    }

    return name;
}
} // namespace EmbeddedResources
