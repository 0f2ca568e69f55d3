#include "ProgramBank.h"

#include "BankFile.h"
#include "EmbeddedResources.h"
#include "ExternalDocument.h"
#include "KeptCopy.h"
#include "SafeXmlParser.h"
#include "StrayTemporaries.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>

const char* const ProgramBank::notLoadedName = "PROGRAMS NOT LOADED!";
const char* const ProgramBank::emptyProgramName = "Empty Program";
const char* const ProgramBank::defaultProgramName = "DEFAULT PROGRAM";
const char* const ProgramBank::factoryBankResource = "Velmora_FactoryBank_xml";

namespace
{
const char* const unreadableCopySuffix = ".unreadable";
const char* const keptBackupSuffix = ".kept";
const char* const lockFileSuffix = ".lock";
} // namespace

//==============================================================================
// One hold of the lock file for an operation and everything it calls: the bank's own
// lock is held around it, so the count needs nothing more.
class ProgramBank::DiskLockScope
{
public:
    DiskLockScope (ProgramBank& bankToHold, int timeoutMs) : bank (bankToHold)
    {
        if (bank.diskLockDepth++ == 0)
            bank.diskLockResult = bank.acquireDiskLock (timeoutMs);
    }

    ~DiskLockScope()
    {
        if (--bank.diskLockDepth == 0)
            bank.diskLock.release();
    }

    bool isHeld() const { return bank.diskLockResult == SharedFileLock::Result::held; }

    // A lock file that cannot even be made means a folder nobody can write in: the
    // operation goes on and fails, or reads, as it would have alone.
    bool mayChange() const { return bank.diskLockResult != SharedFileLock::Result::busy; }

private:
    ProgramBank& bank;

    JUCE_DECLARE_NON_COPYABLE (DiskLockScope)
};

//==============================================================================
ProgramBank::ParameterListTarget::ParameterListTarget (
    const juce::Array<juce::AudioProcessorParameter*>& list)
    : parameters (list)
{
}

float ProgramBank::ParameterListTarget::getParameterValue (int index) const
{
    auto* parameter = parameters[index];
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

juce::String ProgramBank::ParameterListTarget::getParameterName (int index) const
{
    auto* parameter = parameters[index];
    return parameter != nullptr ? parameter->getName (9999) : juce::String();
}

void ProgramBank::ParameterListTarget::setParameterValueNotifyingHost (int index, float normalisedValue)
{
    if (auto* parameter = parameters[index])
        parameter->setValueNotifyingHost (normalisedValue);
}

//==============================================================================
ProgramBank::ProgramBank (const juce::File& settingsFolder, const juce::String& name, ParameterTarget& target,
                          FileNotice::Sink noticesToTell)
    : folder (settingsFolder), bankName (name.replaceCharacter (' ', '-')),
      bankFile (settingsFolder.getChildFile (bankName + ".programs")),
      backupFile (settingsFolder.getChildFile (bankName + ".programs.bak")), parameters (target),
      notices (std::move (noticesToTell)),
      diskLock (settingsFolder.getChildFile (bankFile.getFileName() + lockFileSuffix))
{
    folder.createDirectory();

    const juce::ScopedLock sl (lock);
    const DiskLockScope disk (*this, lockWaitMs);

    // Every write of ours goes through a temporary file beside its target; one that was
    // cut short left it there. A write under way holds the lock, so while this start
    // holds it, every such file is a leftover.
    if (disk.isHeld())
        (void) StrayTemporaries::remove (
            folder, {StrayTemporaries::frameworkPattern (bankFile.getFileName()),
                     StrayTemporaries::frameworkPattern (backupFile.getFileName()),
                     StrayTemporaries::frameworkPattern (bankFile.getFileName() + unreadableCopySuffix, true),
                     StrayTemporaries::frameworkPattern (backupFile.getFileName() + keptBackupSuffix, true)});

    auto result = readProgramList();

    if (!disk.mayChange())
    {
        tellBusy();
        return;
    }

    if (result == ReadResult::missing && restoreFromBackup())
        result = ReadResult::loaded;

    if (result == ReadResult::loaded)
    {
        if (listFileHasDamagedEnd)
            rewriteDamagedEnd();

        return;
    }

    // A missing or unreadable bank is replaced by the factory bank at once: the
    // one-program bank that loadBank falls back to is nobody's programs, and restoring
    // over it would leave it behind as the backup. It is written only when the factory
    // bank cannot be.
    keepBackupAside();

    if (!restoreFactoryBank())
        loadBank();
}

juce::File ProgramBank::getUnreadableCopyFile (int number) const
{
    return KeptCopy::nameFor (bankFile, unreadableCopySuffix, number);
}

//==============================================================================
ProgramBank::ReadResult ProgramBank::readProgramList()
{
    programs.clearQuick();
    const auto stamp = BankFile::stampOf (bankFile);
    auto reading = BankFile::readChecked (bankFile);
    auto& root = reading.root;
    auto result = ReadResult::loaded;
    listStamp = stamp;
    listFileHasDamagedEnd = root != nullptr && !reading.whole;

    if (root != nullptr && BankFile::belongsToBank (*root, bankName))
    {
        for (auto* child : root->getChildIterator())
            if (BankFile::isProgram (*child))
                programs.add (BankFile::readProgram (*child));

        // Stable, so programs sharing an ID (a hand-edited file) keep their file order.
        std::stable_sort (programs.begin(), programs.end(),
                          [] (const ProgramInfo& a, const ProgramInfo& b) { return a.id < b.id; });
    }
    else
    {
        result = bankFile.exists() ? ReadResult::unreadable : ReadResult::missing;
    }

    programCount = programs.size();
    publishSnapshot (root.get());
    return result;
}

void ProgramBank::rewriteDamagedEnd()
{
    auto reading = BankFile::readChecked (bankFile);

    if (reading.root == nullptr || reading.whole || !BankFile::belongsToBank (*reading.root, bankName))
        return;

    // The end is never read, and a file that keeps it is read whole at every start.
    if (keepUnreadableCopy() && BankFile::write (*reading.root, bankFile))
        readProgramList();
}

bool ProgramBank::restoreFromBackup()
{
    const auto backup = BankFile::read (backupFile);

    if (backup == nullptr || !BankFile::belongsToBank (*backup, bankName) ||
        !BankFile::copyReplacing (backupFile, bankFile) || readProgramList() != ReadResult::loaded)
        return false;

    if (notices)
        notices (FileNotice::restoredFrom (bankFile, backupFile));

    return true;
}

std::unique_ptr<juce::XmlElement> ProgramBank::readForChange (bool& readable)
{
    auto reading = BankFile::readChecked (bankFile);
    readable = reading.root != nullptr && BankFile::belongsToBank (*reading.root, bankName);

    // Rewriting drops whatever follows the root: its bytes are kept first, as those of
    // any bank that cannot be read whole.
    if (readable && !reading.whole && !keepUnreadableCopy())
        return {};

    return std::move (reading.root);
}

SharedFileLock::Result ProgramBank::acquireDiskLock (int timeoutMs)
{
    // The wait is for a holder that is stuck, not for a queue of instances that each get
    // their change done: every change another one finishes starts the wait afresh.
    constexpr int lookMs = 250;
    auto stamp = BankFile::stampOf (bankFile);
    auto waitingSince = juce::Time::getMillisecondCounterHiRes();

    for (;;)
    {
        const auto left = timeoutMs - (int) (juce::Time::getMillisecondCounterHiRes() - waitingSince);
        const auto result = diskLock.acquire (juce::jlimit (0, lookMs, left));

        if (result != SharedFileLock::Result::busy || left <= 0)
            return result;

        const auto now = BankFile::stampOf (bankFile);
        if (now != stamp)
        {
            stamp = now;
            waitingSince = juce::Time::getMillisecondCounterHiRes();
        }
    }
}

void ProgramBank::tellBusy()
{
    if (notices)
        notices (FileNotice::busyFile (bankFile));
}

void ProgramBank::publishSnapshot (const juce::XmlElement* root)
{
    if (snapshotTarget == nullptr)
        return;

    auto snapshot = std::make_unique<ProgramSnapshot>();
    snapshot->programs.resize ((size_t) programs.size());

    if (root != nullptr && BankFile::belongsToBank (*root, bankName))
    {
        // A selection finds a program by the first element with its ID.
        std::map<int, const juce::XmlElement*> elements;
        for (auto* child : root->getChildIterator())
            if (BankFile::isProgram (*child))
                elements.emplace (BankFile::readInt (*child, BankFile::Attribute::id, 0), child);

        for (int index = 0; index < programs.size(); ++index)
        {
            const auto element = elements.find (programs.getReference (index).id);
            if (element == elements.end())
                continue;

            auto& program = snapshot->programs[(size_t) index];
            program.found = true;

            for (const auto& change : BankFile::readParameterChanges (*element->second))
            {
                program.values[(size_t) change.parameterIndex] = change.normalisedValue;
                program.given.raise (change.parameterIndex);
            }
        }
    }

    snapshotTarget->takeSnapshot (std::move (snapshot));
}

void ProgramBank::setSnapshotTarget (SnapshotTarget* target)
{
    const juce::ScopedLock sl (lock);
    snapshotTarget = target;

    if (target != nullptr)
        publishSnapshotOfFile();
}

void ProgramBank::publishSnapshotOfFile()
{
    const auto root = BankFile::read (bankFile);
    publishSnapshot (root.get());
}

bool ProgramBank::checkFileForChanges (ListChange* change)
{
    const juce::ScopedTryLock sl (lock);

    if (!sl.isLocked() || BankFile::stampOf (bankFile) == listStamp)
        return false;

    // Another instance's change under way is read once it is whole; never waits.
    const DiskLockScope disk (*this, 0);
    if (!disk.mayChange())
        return false;

    juce::StringArray namesBefore;
    for (const auto& program : programs)
        namesBefore.add (program.name);
    const auto indexBefore = currentIndex.load();
    const auto currentId = juce::isPositiveAndBelow (indexBefore, programs.size())
                               ? std::optional<int> (programs.getReference (indexBefore).id)
                               : std::nullopt;

    // A damaged or missing file is not repaired from here: the next change of this
    // instance, or the next start, keeps it aside first.
    (void) readProgramList();

    if (currentId.has_value())
    {
        const auto position = findPosition (*currentId);
        if (position >= 0)
            currentIndex = position;
    }

    if (change != nullptr)
    {
        juce::StringArray names;
        for (const auto& program : programs)
            names.add (program.name);

        change->names = names != namesBefore;
        change->firstName = names[0] != namesBefore[0];
        change->position = currentIndex.load() != indexBefore;
    }

    return true;
}

bool ProgramBank::loadBank()
{
    const juce::ScopedLock sl (lock);
    const DiskLockScope disk (*this, lockWaitMs);

    if (readProgramList() == ReadResult::loaded)
        return true;

    if (!disk.mayChange())
    {
        tellBusy();
        return false;
    }

    keepBackupAside();

    // The fallback writes through saveProgramLocked, which reloads the list without
    // falling back again, so a file that stays unreadable can never make this recurse.
    saveProgramLocked (defaultProgramName);
    return false;
}

bool ProgramBank::keepUnreadableCopy()
{
    const auto kept = KeptCopy::keep (bankFile, unreadableCopySuffix);

    if (notices)
        notices (kept != juce::File() ? FileNotice::keptAsideAs (bankFile, kept)
                                      : FileNotice::cannotWrite (folder));

    return kept != juce::File();
}

void ProgramBank::keepBackupAside()
{
    if (backupFile.existsAsFile() && KeptCopy::keep (backupFile, keptBackupSuffix) == juce::File())
    {
        backupMustStay = true;

        if (notices)
            notices (FileNotice::cannotWrite (folder));
    }
}

void ProgramBank::backUp()
{
    // A failed backup does not stop the change it precedes.
    if (bankFile.existsAsFile() && !backupMustStay)
        BankFile::copyReplacing (bankFile, backupFile);
}

//==============================================================================
int ProgramBank::saveProgram (const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    const DiskLockScope disk (*this, lockWaitMs);

    if (!disk.mayChange())
    {
        tellBusy();
        return -1;
    }

    return saveProgramLocked (name);
}

int ProgramBank::saveProgramLocked (const juce::String& name)
{
    bool readable = false;
    auto root = readForChange (readable);

    if (readable)
    {
        if (root == nullptr)
            return -1;

        backUp();
    }
    else
    {
        // Whatever is there and cannot be read as this bank may still be someone's
        // programs: it is kept aside before a new bank replaces it, or nothing is written.
        if (bankFile.exists() && !keepUnreadableCopy())
            return -1;

        root = std::make_unique<juce::XmlElement> (bankName);
    }

    juce::XmlElement* program = nullptr;
    int id = 0;

    for (auto* child : root->getChildIterator())
    {
        if (BankFile::isProgram (*child) && child->getStringAttribute (BankFile::Attribute::name) == name)
        {
            program = child;
            id = BankFile::readInt (*child, BankFile::Attribute::id, 0);
            break;
        }
    }

    if (program == nullptr)
    {
        id = nextProgramIdFor (root.get());
        program = BankFile::addProgram (*root, id, name);
    }

    storeCurrentValues (*program);

    if (!BankFile::write (*root, bankFile))
        return -1;

    readProgramList();
    return findPosition (id);
}

void ProgramBank::storeCurrentValues (juce::XmlElement& program)
{
    for (int index = 0; index < parameterCount; ++index)
    {
        const auto& id = parameterTable[index].id;
        const auto displayName = parameters.getParameterName (index);
        const auto value = (double) parameters.getParameterValue (index);

        // Every element a selection would apply gets the value, so the program comes back
        // exactly as saved. An element of an older parameter set that bears this
        // parameter's name under an ID no parameter has any more is kept up to date too.
        bool hasElementWithId = false;
        juce::XmlElement* olderElement = nullptr;

        for (auto* child : program.getChildIterator())
        {
            if (child->isTextElement())
                continue;

            const auto childId = child->getStringAttribute (BankFile::Attribute::id);

            if (childId == id)
            {
                child->setAttribute (BankFile::Attribute::value, value);
                hasElementWithId = true;
            }
            else if (olderElement == nullptr && displayName.isNotEmpty() &&
                     child->getStringAttribute (BankFile::Attribute::name) == displayName &&
                     findParameterIndex (childId) < 0)
            {
                olderElement = child;
            }
        }

        if (olderElement != nullptr)
            olderElement->setAttribute (BankFile::Attribute::value, value);

        if (!hasElementWithId)
            BankFile::addParameter (program, id, displayName, value);
    }
}

//==============================================================================
bool ProgramBank::selectProgram (int index)
{
    const juce::ScopedLock sl (lock);

    const auto file = readProgramFromFile (index);
    if (file.program == nullptr)
        return false;

    applyChanges (*file.program);
    currentIndex = index;
    return true;
}

void ProgramBank::applyChanges (const juce::XmlElement& program, BankFile::MissingValue missing)
{
    for (const auto& change : BankFile::readParameterChanges (program, missing))
        parameters.setParameterValueNotifyingHost (change.parameterIndex, change.normalisedValue);
}

bool ProgramBank::deleteProgram (int index)
{
    const juce::ScopedLock sl (lock);
    const DiskLockScope disk (*this, lockWaitMs);

    if (!disk.mayChange())
    {
        tellBusy();
        return false;
    }

    const auto file = readProgramForChange (index);
    if (file.program == nullptr)
        return false;

    file.root->removeChildElement (file.program, true);

    // Without programs the bank holds one "DEFAULT PROGRAM" with the defaults, written in
    // the same rewrite, so the backup keeps the program just deleted.
    bool deletedTheLast = true;
    for (auto* child : file.root->getChildIterator())
        deletedTheLast = deletedTheLast && !BankFile::isProgram (*child);

    if (deletedTheLast)
    {
        auto* program = BankFile::addProgram (*file.root, 0, defaultProgramName);

        for (int parameterIndex = 0; parameterIndex < parameterCount; ++parameterIndex)
        {
            const auto& row = parameterTable[parameterIndex];
            BankFile::addParameter (*program, row.id, parameters.getParameterName (parameterIndex),
                                    (double) normaliseParameterValue (row.id, row.value));
        }
    }

    if (!writeAndReload (*file.root))
        return false;

    if (deletedTheLast)
        initialiseProgram();

    return true;
}

void ProgramBank::initialiseProgram()
{
    const juce::ScopedLock sl (lock);

    for (int index = 0; index < parameterCount; ++index)
    {
        const auto& row = parameterTable[index];
        parameters.setParameterValueNotifyingHost (index, normaliseParameterValue (row.id, row.value));
    }
}

bool ProgramBank::setProgramAttribute (int index, const juce::String& attributeName,
                                       const juce::String& value)
{
    // A name the writer would put in the file as it stands but that no reader accepts
    // would make the whole bank unreadable.
    if (!isSafeXmlName (attributeName))
        return false;

    const juce::ScopedLock sl (lock);
    const DiskLockScope disk (*this, lockWaitMs);

    if (!disk.mayChange())
    {
        tellBusy();
        return false;
    }

    const auto file = readProgramForChange (index);
    if (file.program == nullptr)
        return false;

    file.program->setAttribute (attributeName, value);
    return writeAndReload (*file.root);
}

bool ProgramBank::restoreFactoryBank()
{
    const juce::ScopedLock sl (lock);
    const DiskLockScope disk (*this, lockWaitMs);

    if (!disk.mayChange())
    {
        tellBusy();
        return false;
    }

    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource (factoryBankResource, size);
    if (data == nullptr || size <= 0)
        return false;

    bool readable = false;
    const auto current = readForChange (readable);

    if (readable && current == nullptr)
        return false;

    if (readable)
        backUp();
    else if (bankFile.exists() && !keepUnreadableCopy())
        return false;

    const bool written = BankFile::replaceWithBytes (bankFile, data, (size_t) size);
    loadBank();
    return written;
}

//==============================================================================
ProgramBank::ProgramInFile ProgramBank::readProgramFromFile (int index) const
{
    ProgramInFile file;
    file.root = BankFile::read (bankFile);

    if (file.root != nullptr && BankFile::belongsToBank (*file.root, bankName))
        file.program = findProgramElement (*file.root, index);

    return file;
}

ProgramBank::ProgramInFile ProgramBank::readProgramForChange (int index)
{
    ProgramInFile file;
    bool readable = false;
    file.root = readForChange (readable);

    if (readable && file.root != nullptr)
        file.program = findProgramElement (*file.root, index);

    return file;
}

bool ProgramBank::writeAndReload (const juce::XmlElement& root)
{
    backUp();

    if (!BankFile::write (root, bankFile))
        return false;

    loadBank();
    return true;
}

juce::XmlElement* ProgramBank::findProgramElement (juce::XmlElement& root, int index) const
{
    if (index < 0 || index >= programs.size())
        return nullptr;

    const auto id = programs.getReference (index).id;

    for (auto* child : root.getChildIterator())
        if (BankFile::isProgram (*child) && BankFile::readInt (*child, BankFile::Attribute::id, 0) == id)
            return child;

    return nullptr;
}

int ProgramBank::findPosition (int id) const
{
    for (int i = 0; i < programs.size(); ++i)
        if (programs.getReference (i).id == id)
            return i;

    return -1;
}

int ProgramBank::nextProgramIdFor (const juce::XmlElement* root) const
{
    // The file may hold programs another instance added since the list was read.
    std::set<int> ids;
    for (const auto& program : programs)
        ids.insert (program.id);

    if (root != nullptr)
        for (auto* child : root->getChildIterator())
            if (BankFile::isProgram (*child))
                ids.insert (BankFile::readInt (*child, BankFile::Attribute::id, 0));

    if (ids.empty())
        return 0;

    if (*ids.rbegin() < std::numeric_limits<int>::max())
        return *ids.rbegin() + 1;

    // Only a hand-edited file reaches the top of the range; a gap is the only ID left.
    int candidate = 0;
    while (ids.count (candidate) != 0)
        ++candidate;
    return candidate;
}

int ProgramBank::getNextProgramId() const
{
    const juce::ScopedLock sl (lock);
    return nextProgramIdFor (nullptr);
}

ProgramInfo ProgramBank::createEmptyProgram() const
{
    ProgramInfo program;
    program.id = getNextProgramId();
    program.name = "NEW PROGRAM";
    program.description = "New empty program";
    program.auxInt = 0;
    program.favorite = false;
    program.programChange = -1;

    for (const auto& row : parameterTable)
        program.parameters.add (row);

    return program;
}

//==============================================================================
juce::String ProgramBank::nameAt (int index) const
{
    return juce::isPositiveAndBelow (index, programs.size()) ? programs.getReference (index).name
                                                             : juce::String();
}

juce::String ProgramBank::getProgramName (int index) const
{
    const juce::ScopedLock sl (lock);

    if (programs.isEmpty())
        return notLoadedName;

    return index < programs.size() ? nameAt (index) : juce::String (emptyProgramName);
}

juce::String ProgramBank::getCurrentProgramName() const
{
    const juce::ScopedLock sl (lock);

    if (programs.isEmpty())
        return notLoadedName;

    return nameAt (currentIndex);
}

juce::Array<ProgramInfo> ProgramBank::getPrograms() const
{
    const juce::ScopedLock sl (lock);
    return programs;
}

//==============================================================================
juce::String ProgramBank::getStateAsXml() const
{
    const juce::ScopedLock sl (lock);

    juce::XmlElement root (bankName);
    auto* program = BankFile::addProgram (root, 0, getCurrentProgramName());
    program->setAttribute (BankFile::Attribute::programIndex, currentIndex.load());

    for (int index = 0; index < parameterCount; ++index)
        BankFile::addParameter (*program, parameterTable[index].id, parameters.getParameterName (index),
                                (double) parameters.getParameterValue (index));

    return root.toString();
}

namespace
{
const juce::XmlElement* firstProgramOf (const juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
        if (BankFile::isProgram (*child))
            return child;

    return nullptr;
}
} // namespace

bool ProgramBank::isState (const juce::XmlElement& root) const
{
    return BankFile::belongsToBank (root, bankName) && firstProgramOf (root) != nullptr;
}

juce::String ProgramBank::setStateFromXml (const juce::String& text)
{
    const juce::ScopedLock sl (lock);

    auto root = ExternalDocument::parse (text);
    if (root == nullptr || !isState (*root))
        return {};

    const auto* program = firstProgramOf (*root);

    const auto index = BankFile::readInt (*program, BankFile::Attribute::programIndex, 0);
    if (juce::isPositiveAndBelow (index, programs.size()))
        currentIndex = index;

    applyChanges (*program, BankFile::MissingValue::isLeftOut);
    return program->getStringAttribute (BankFile::Attribute::name);
}
