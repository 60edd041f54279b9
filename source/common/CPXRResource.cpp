/*
 * Looks up resources embedded in the program by name and type, trying the current language's
 * variant before the plain file. It loads the localized string table as XML at construction and on
 * reload. LoadXml calls Load twice, first for the size and then for the bytes, through a buffer
 * kept between calls. The structure is checked before any XML is parsed.
 */
#include "common/CPXRResource.h"

#include "common/CurrentLanguageModel.h"
#include "common/DocumentStructure.h"

#if TARNOMBI_HAS_RESOURCES
#include "TarnOMBIResources.h"
#endif

namespace
{
const char* const stringTableName = "LocalizableStrings";
const char* const stringTableType = "xml";

// The file names tried for a resource, the current language's variant first.
juce::StringArray getCandidateFileNames (const juce::String& name, const juce::String& type)
{
    const auto language = x38200_application::CurrentLanguageModel::instance().getLanguageCode();
    // For language "ja" the order is "LocalizableStrings_ja.xml", then "LocalizableStrings.xml";
    // the first one found wins.
    return { name + "_" + language + "." + type, name + "." + type };
}
} // namespace

CPXRResource::CPXRResource() : CPXRResource (stringTableName) {}

CPXRResource::CPXRResource (const juce::String& nameOfTable) : tableName (nameOfTable)
{
    // The table is read at construction, so GetLocalizedString can be used at once; a table that
    // is missing leaves strings null.
    reload();
}

CPXRResource::~CPXRResource() = default;

void CPXRResource::reload()
{
    strings = LoadXml (tableName, stringTableType);
}

const char* CPXRResource::findEmbeddedFile (const juce::String& fileName, int& sizeInBytes)
{
    sizeInBytes = 0;
#if TARNOMBI_HAS_RESOURCES
    for (int i = 0; i < TarnOMBIResources::namedResourceListSize; ++i)
    {
        const auto* resourceName = TarnOMBIResources::namedResourceList[i];
        // Matches the original file name of each embedded resource exactly, including case.
        if (fileName == juce::String::fromUTF8 (TarnOMBIResources::getNamedResourceOriginalFilename (resourceName)))
            return TarnOMBIResources::getNamedResource (resourceName, sizeInBytes);
    }
#else
    juce::ignoreUnused (fileName);
#endif
    return nullptr;
}

int CPXRResource::Load (const juce::String& name, const juce::String& type, void* destination, int maximumLength,
                        int* sizeOut)
{
    for (const auto& fileName : getCandidateFileNames (name, type))
    {
        int size = 0;
        if (const auto* data = findEmbeddedFile (fileName, size))
        {
            if (sizeOut != nullptr)
                *sizeOut = size;
            // A null destination copies nothing and returns 0, but sizeOut still gets the full
            // size, which is the size-only query LoadXml uses.
            const auto count = destination != nullptr ? juce::jlimit (0, size, maximumLength) : 0;
            if (count > 0)
                std::memcpy (destination, data, (size_t) count);
            return count;
        }
    }

    // -1 tells a missing resource apart from an empty one, which reports 0.
    if (sizeOut != nullptr)
        *sizeOut = -1;
    return 0;
}

std::unique_ptr<juce::XmlElement> CPXRResource::LoadXml (const juce::String& name, const juce::String& type)
{
    int size = -1;
    // This first call only asks for the size, because the destination is null.
    Load (name, type, nullptr, 0, &size);
    if (size <= 0)
        return nullptr;

    // The buffer only grows and is reused by later calls, so each reload after the largest table
    // needs no new allocation.
    if (bufferSize < (size_t) size)
    {
        buffer.realloc ((size_t) size);
        bufferSize = (size_t) size;
    }

    const auto read = Load (name, type, buffer.get(), size, nullptr);
    // A short read, such as a file that changed in size between the two calls, gives null rather
    // than partial text.
    if (read != size)
        return nullptr;

    const auto text = juce::String::fromUTF8 (buffer.get(), read);
    // parseCheckedXml refuses unsupported or too deeply nested text before the XML parser sees it.
    return data::parseCheckedXml (text);
}

juce::String CPXRResource::GetLocalizedString (const juce::String& key) const
{
    // Without a loaded table every key reads as an empty string.
    if (strings == nullptr)
        return {};

    if (const auto* element = strings->getChildByName (key))
        return element->getStringAttribute ("Text");

    return {};
}

juce::String getLocalizedString (const juce::String& key)
{
    return CPXRResource::instance().GetLocalizedString (key);
}
