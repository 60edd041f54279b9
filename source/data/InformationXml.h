/*
 * Declares three reader-writers that turn program data, the favorite table and a preset's
 * information into XML elements and back. Each pairs a const createXml, which hands the caller a
 * new element through a unique_ptr, with a const readFromXml, which fills an existing object from
 * an element and answers with a bool. Static strings name the root element and the child tags
 * used.
 */
#pragma once

#include "common/XmlText.h"
#include "data/ProgramData.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace x38200_data
{
// The XML documents that carry a program's texts, the favorite table and a preset's
// description inside containers and files.

class ProgramInformationXmlReaderWriter
{
public:
    static const juce::String RootTag, ProgrammerTag, CommentTag, PlayListIDTag, SearchWordTag, YouTubeLinkTag;

    // The virtual destructor lets a subclass be destroyed through a pointer to this base.
    virtual ~ProgramInformationXmlReaderWriter() = default;
    std::unique_ptr<juce::XmlElement> createXml (const ProgramData& program) const;
    // The target is passed by reference and filled in place; the bool is the only report of the
    // outcome.
    bool readFromXml (ProgramData& program, const juce::XmlElement& element) const;
};

class FavoriteDataXmlReaderWriter
{
public:
    static const juce::String RootTag, BankTag, DataTag;

    virtual ~FavoriteDataXmlReaderWriter() = default;
    std::unique_ptr<juce::XmlElement> createXml (const FavoriteData& favorites) const;
    bool readFromXml (FavoriteData& favorites, const juce::XmlElement& element) const;
};

class PresetInformationXmlReaderWriter
{
public:
    static const juce::String RootTag, DataIDTag, NameTag, AuthorTag, VersionTag, UpdateDateTag, PrefixTag,
        CopyrightTag;

    virtual ~PresetInformationXmlReaderWriter() = default;
    std::unique_ptr<juce::XmlElement> createXml (const PresetInformation& information) const;
    bool readFromXml (PresetInformation& information, const juce::XmlElement& element) const;
};

} // namespace x38200_data
