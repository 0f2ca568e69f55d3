#pragma once

#include "EmbeddedResources.h"
#include "InstrumentParameter.h"
#include "ParameterTable.h"
#include "ProgramBank.h"
#include "common/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/** A fresh folder of this test's own, removed with everything in it. */
struct TemporaryFolder
{
    velmora::test::TemporaryFolder unique{"velmora-bank-test-"};
    juce::File root{juce::String (unique.path.string())};
};

/** The framework parameters built from the table, as the processor builds them, with
    a record of every value their listeners were told. */
class TestParameters
{
public:
    struct Change
    {
        int index;
        float value;
        bool operator== (const Change& other) const { return index == other.index && value == other.value; }
    };

    TestParameters()
    {
        auto parameters = createInstrumentParameters();

        for (int index = 0; index < parameterCount; ++index)
        {
            auto& parameter = parameters[(size_t) index];
            recorders.push_back (std::make_unique<Recorder> (*this, index));
            parameter->addListener (recorders.back().get());
            list.add (parameter.get());
            owned.add (parameter.release());
        }

        adapter = std::make_unique<ProgramBank::ParameterListTarget> (list);
    }

    ~TestParameters()
    {
        for (int index = 0; index < parameterCount; ++index)
            list[index]->removeListener (recorders[(size_t) index].get());
    }

    ProgramBank::ParameterTarget& target() { return *adapter; }

    float value (const char* id) const { return list[findParameterIndex (id)]->getValue(); }
    float value (int index) const { return list[index]->getValue(); }

    void set (const char* id, float normalisedValue)
    {
        list[findParameterIndex (id)]->setValueNotifyingHost (normalisedValue);
    }

    std::vector<Change> changes;

private:
    struct Recorder final : juce::AudioProcessorParameter::Listener
    {
        Recorder (TestParameters& ownerToTell, int parameterIndex)
            : owner (ownerToTell), index (parameterIndex)
        {
        }
        void parameterValueChanged (int, float newValue) override
        {
            owner.changes.push_back ({index, newValue});
        }
        void parameterGestureChanged (int, bool) override {}
        TestParameters& owner;
        int index;
    };

    juce::OwnedArray<juce::AudioProcessorParameter> owned;
    juce::Array<juce::AudioProcessorParameter*> list;
    std::vector<std::unique_ptr<Recorder>> recorders;
    std::unique_ptr<ProgramBank::ParameterListTarget> adapter;
};

/** A settings folder in a fresh temporary folder, the parameters a bank applies to, and
    the files the bank keeps there. */
class BankFolderTest : public ::testing::Test
{
protected:
    TemporaryFolder temp;
    juce::File settings = temp.root.getChildFile ("settings");
    TestParameters parameters;

    /** A bank named as the processor names it, over the folder as it is now. */
    std::unique_ptr<ProgramBank> makeBank()
    {
        return std::make_unique<ProgramBank> (settings, "Velmora", parameters.target());
    }

    juce::File bankFile() const { return settings.getChildFile ("Velmora.programs"); }
    juce::File backupFile() const { return settings.getChildFile ("Velmora.programs.bak"); }
};

// Bytes as std::string: comparable (also when empty) and readable in a failure message.
inline std::string factoryBankBytes()
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("Velmora_FactoryBank_xml", size);
    return data != nullptr ? std::string (data, (size_t) size) : std::string();
}

inline std::string fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.getSize() == 0 ? std::string()
                                : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

inline std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    return juce::parseXML (file);
}

/** A settings folder holding a bank file with exactly this text ("Velmora.programs"). */
inline juce::File writeBankFile (const juce::File& folder, const juce::String& text)
{
    folder.createDirectory();
    const auto file = folder.getChildFile ("Velmora.programs");
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

/** A one-program bank whose program holds the given Parameter elements (raw XML). */
inline juce::String bankWithProgram (const juce::String& parameterElements,
                                     const juce::String& programAttributes = "ID=\"0\" Name=\"P\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Velmora>\n<Program " + programAttributes + ">\n" +
           parameterElements + "\n</Program>\n</Velmora>\n";
}
