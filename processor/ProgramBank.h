#pragma once

#include "BankFile.h"
#include "FileNotice.h"
#include "ParameterTable.h"
#include "ProgramInfo.h"
#include "ProgramSnapshot.h"
#include "SharedFileLock.h"

#include <atomic>
#include <memory>

/** The instrument's programs: one XML bank file in the settings folder, its ".bak" copy,
    an in-memory list of the programs sorted by ID, and the current position in it.

    The file is the only truth, shared by every instance of every process of the user.
    Every operation that applies or changes a program reads it again, and every change
    rewrites it whole through a temporary file (see FileReplacement). A change holds the
    lock file beside the bank (getLockFile) from its read to its write, so changes from
    several instances follow one another and each applies only its own change to what the
    others left; waiting for a holder that finishes nothing is bounded (lockWaitMs), after
    which the change is not made and `notices` hears why. The list only serves names, IDs and counts.

    Threads: every operation may run on any thread except the audio thread (they read and
    write files). One recursive lock serialises them, held while values are applied, so
    parameter listeners run on the calling thread under it and may call back into the
    bank; they must not wait for another thread that calls into the bank. The program
    count and the current index are also readable without the lock, from any thread. The
    audio thread selects programs from the snapshots the bank hands out instead.
*/
class ProgramBank
{
public:
    /** The parameters the bank reads and applies, by row of `parameterTable`. The
        processor hands over its own parameters (see ParameterListTarget); tests can
        plug in anything. */
    class ParameterTarget
    {
    public:
        virtual ~ParameterTarget() = default;
        /** Normalised value, 0..1. */
        virtual float getParameterValue (int index) const = 0;
        virtual juce::String getParameterName (int index) const = 0;
        /** Sets the normalised value and runs the parameter's listeners at once, on this thread. */
        virtual void setParameterValueNotifyingHost (int index, float normalisedValue) = 0;
    };

    /** ParameterTarget over the processor's parameter list (a parameter's index is its row). */
    class ParameterListTarget final : public ParameterTarget
    {
    public:
        explicit ParameterListTarget (const juce::Array<juce::AudioProcessorParameter*>& parameters);
        float getParameterValue (int index) const override;
        juce::String getParameterName (int index) const override;
        void setParameterValueNotifyingHost (int index, float normalisedValue) override;

    private:
        juce::Array<juce::AudioProcessorParameter*> parameters;
    };

    /** Creates the settings folder if needed and, holding the lock file, removes the
        temporary files that an interrupted write of the bank, its backup or a kept copy
        left there (a writer at work holds the lock, so none of its files go), and loads
        the bank. A missing bank beside a backup of this bank is restored from the backup;
        a bank followed by anything but white space, comments and instructions is kept
        aside and rewritten with the programs it holds; any other missing or unreadable
        bank is replaced by the factory bank (the one-program bank only when that fails),
        so the backup never holds a bank the instrument made up. The caller selects a
        program afterwards. `parameters` must outlive the bank. `notices` (when given)
        hears of every bank kept aside or restored from its backup, of one that could not
        be because the folder cannot be written, and of changes given up because another
        instance held the lock; any thread that calls into the bank. */
    ProgramBank (const juce::File& settingsFolder, const juce::String& bankName, ParameterTarget& parameters,
                 FileNotice::Sink notices = {});

    /** Refills the list from the bank file. When the file is missing or cannot be read as
        this bank's, an unreadable file and the backup are first kept under names of their
        own, then a bank holding one "DEFAULT PROGRAM" with the current values is written,
        and false returned. */
    bool loadBank();

    /** Stores the current values as the program of that exact name (overwriting it in place,
        or appending it with a new ID). Returns its position in the reloaded list, or -1 when
        nothing was written. */
    int saveProgram (const juce::String& name);

    /** Applies the program at that position, read from the file, and makes it current.
        False when the position or the program was not found; nothing changes then. */
    bool selectProgram (int index);

    /** Receives a snapshot of every program (see ProgramSnapshot) each time the bank has
        read its file anew: under the bank's lock, on the thread of the operation that read
        it, never the audio thread. */
    class SnapshotTarget
    {
    public:
        virtual ~SnapshotTarget() = default;
        virtual void takeSnapshot (std::unique_ptr<ProgramSnapshot> snapshot) = 0;
    };

    /** Hands `target` (null: nobody) a snapshot of the file as it is now, then one after
        every reload of the list (start, save, rename, delete, restore, reload) and every
        change on disk that checkFileForChanges finds. */
    void setSnapshotTarget (SnapshotTarget* target);

    /** What reading the list again changed. */
    struct ListChange
    {
        bool names = false;     // the number of programs, or any program's name
        bool firstName = false; // the name at position 0
        bool position = false;  // the current position (it follows its program)
    };

    /** Compares the file's stamp with the one it had when the list was last read and, when
        they differ, reads the list and a new snapshot again: programs another instance
        saved, renamed or deleted show in this one, and a program a MIDI program change
        selects is what selecting it from the window would apply, even after the file was
        rewritten by hand. The current position follows its program. Cheap while nothing
        changed (the bank's own writes are not news); does nothing when another operation
        of this bank or another instance's change holds the file: it is seen next time.
        True when the list was read again; then `change` (when given) says what changed of
        what a host may show. */
    bool checkFileForChanges (ListChange* change = nullptr);

    /** Makes a position current whose values the caller has applied itself. Lock-free and
        touches no file, so the audio thread may call it. */
    void markCurrent (int index) noexcept { currentIndex.store (index); }

    /** Removes that program from the file (after backing it up). Deleting the last one
        leaves one "DEFAULT PROGRAM" with the defaults. False when nothing was removed. */
    bool deleteProgram (int index);

    /** Sets every parameter to its table default; touches no file, keeps the current index. */
    void initialiseProgram();

    /** Sets one attribute of that program's element in the file (renaming uses "Name"),
        after backing the file up. False when nothing was written. */
    bool setProgramAttribute (int index, const juce::String& attributeName, const juce::String& value);

    /** Replaces the bank file with the embedded factory bank (after backing it up) and reloads.
        False when the resource is missing or the file could not be written. */
    bool restoreFactoryBank();

    /** The plug-in state: the current position and every parameter's current value. Reads no file. */
    juce::String getStateAsXml() const;

    /** Applies a state document to the current position and the parameters and returns the
        name it carries; empty text and no change when the text holds no usable document. */
    juce::String setStateFromXml (const juce::String& text);

    /** Whether a document is a state of this bank, one setStateFromXml takes: its root is
        the bank's and holds a program. */
    bool isState (const juce::XmlElement& root) const;

    juce::String getProgramName (int index) const;
    juce::String getCurrentProgramName() const;
    juce::Array<ProgramInfo> getPrograms() const;

    /** Lock-free; any thread, the audio thread included. */
    int getCurrentProgramIndex() const noexcept { return currentIndex.load(); }
    int getNumPrograms() const noexcept { return programCount.load(); }

    /** The largest ID in the list plus 1 (0 for an empty list); never fills a gap. */
    int getNextProgramId() const;

    /** A program with the table defaults, "NEW PROGRAM" and the next ID. Touches nothing. */
    ProgramInfo createEmptyProgram() const;

    juce::File getBankFile() const { return bankFile; }
    juce::File getBackupFile() const { return backupFile; }

    /** The file every instance locks while it changes the bank: the bank file's name + ".lock". */
    juce::File getLockFile() const { return diskLock.getFile(); }

    /** How long a change waits for another instance to let go of the lock file while no
        instance finishes a change of the bank. */
    static constexpr int lockWaitMs = 5000;

    /** Where an unreadable bank file is kept before anything replaces it: the bank file's
        name + ".unreadable", then ".unreadable2", ".unreadable3"... one copy per distinct
        content, never overwriting one (see KeptCopy). */
    juce::File getUnreadableCopyFile (int number) const;

    static const char* const notLoadedName;       // "PROGRAMS NOT LOADED!"
    static const char* const emptyProgramName;    // "Empty Program"
    static const char* const defaultProgramName;  // "DEFAULT PROGRAM"
    static const char* const factoryBankResource; // "Velmora_FactoryBank_xml"

private:
    enum class ReadResult
    {
        loaded,
        missing,
        unreadable
    };

    /** The bank file as it is now and, in it, the element of the program at a position;
        `program` is null when the file cannot be read as this bank or holds no such program. */
    struct ProgramInFile
    {
        std::unique_ptr<juce::XmlElement> root;
        juce::XmlElement* program = nullptr;
    };

    class DiskLockScope;

    ReadResult readProgramList();
    /** The bank was read, but something follows its root element: kept aside, then
        rewritten with the programs it holds. */
    void rewriteDamagedEnd();
    /** With the bank missing, copies a backup that holds this bank over it and reloads.
        False when there is no such backup or it could not be copied. */
    bool restoreFromBackup();
    /** For a change: the bank read from its file; a bank with a damaged end is kept aside
        first, and yields null when that fails. */
    std::unique_ptr<juce::XmlElement> readForChange (bool& readable);
    SharedFileLock::Result acquireDiskLock (int timeoutMs);
    void tellBusy();
    /** The values every program of the list has in `root` (null or not this bank's: none
        found), for the snapshot target. */
    void publishSnapshot (const juce::XmlElement* root);
    void publishSnapshotOfFile();
    ProgramInFile readProgramFromFile (int index) const;
    ProgramInFile readProgramForChange (int index);
    /** Replaces the bank file with `root` and reloads the list; false (and no reload) when
        nothing was written. */
    bool writeAndReload (const juce::XmlElement& root);
    int saveProgramLocked (const juce::String& name);
    bool keepUnreadableCopy();
    /** With its bank file missing or unreadable, the backup may be the only copy of the
        user's programs, and the one-program bank and the factory bank that follow would
        each replace it: it is kept first as the backup's name + ".kept" (".kept2"...,
        one copy per distinct content). When that fails, no backup replaces it. */
    void keepBackupAside();
    void backUp();
    void applyChanges (const juce::XmlElement& program,
                       BankFile::MissingValue missing = BankFile::MissingValue::readsAsZero);
    void storeCurrentValues (juce::XmlElement& program);
    int nextProgramIdFor (const juce::XmlElement* root) const;
    int findPosition (int id) const;
    juce::XmlElement* findProgramElement (juce::XmlElement& root, int index) const;
    juce::String nameAt (int index) const;

    const juce::File folder;
    const juce::String bankName;
    const juce::File bankFile;
    const juce::File backupFile;
    ParameterTarget& parameters;
    const FileNotice::Sink notices;

    juce::CriticalSection lock;        // recursive: listeners may call back in
    juce::Array<ProgramInfo> programs; // sorted by ascending id
    std::atomic<int> currentIndex{-1};
    bool backupMustStay = false; // it could not be kept aside: nothing may replace it
    SnapshotTarget* snapshotTarget = nullptr;
    BankFile::Stamp listStamp; // the file's stamp before the list was last read
    bool listFileHasDamagedEnd = false;
    std::atomic<int> programCount{0};
    SharedFileLock diskLock;
    int diskLockDepth = 0; // operations of this bank inside one another share one hold
    SharedFileLock::Result diskLockResult = SharedFileLock::Result::unavailable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramBank)
};
