// The indexed record-file engine of the suite: keyed tables kept as an index file (".INX")
// beside the application's data file (".DAT"), shared by several workstations under
// whole-file locks. The engine maps fixed-width text keys to data record numbers, hands
// the numbers out and takes them back; it never reads or writes a data record.
//
// The application opens the index file on a channel with record length
// IndexRecordLength(K) (platform::OpenFile) and passes that channel; the table's data file
// is open on the next channel. Every operation reads the index header again, since another
// workstation may have changed the index since the last one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace indexfile {

// Operation codes of IndexOperation.
enum : std::int16_t {
  OpAdd = 1,               // add the key; the engine hands out the record number
  OpFind = 2,              // look the key up
  OpDelete = 3,            // remove the key and take its record number back for reuse
  OpDeleteKeepRecord = 4,  // remove the key; the caller keeps the record number
  OpAddWithRecord = 5,     // add the key with the record number the caller passes
};

// Statuses of IndexOperation and ChangeKey.
enum : std::int16_t {
  StatusOk = 0,
  StatusDuplicate = 8,       // add: the record number argument holds the stored key's number
  StatusNotFound = 9,
  StatusEmpty = 10,          // find or delete on an index that holds no keys
  StatusLockAbandoned = 99,  // the operator gave up waiting (or a failure was skipped)
};

inline constexpr int kMinKeyLength = 1;
inline constexpr int kMaxKeyLength = 541;  // a record may not exceed 32767 bytes

// The index file's record length for key width K.
constexpr int IndexRecordLength(int keyLength) { return 60 * keyLength + 250; }
// The bytes of record 1 that carry meaning: the eight values and the in-progress mark.
inline constexpr int kIndexHeaderLength = 62;

// The eight values of the index header (record 1), and the mark an update sets before its
// first write and clears with its last, in bytes the format leaves unused: an index that
// carries it was left in the middle of an update and is damaged until repaired.
struct IndexHeader {
  std::int32_t rootNode = 0;
  std::int32_t freeNodeHead = 0;
  std::int32_t nextNodeNumber = 2;
  std::string fileTitle;  // 28 bytes as stored
  std::int16_t keyLength = 0;
  std::int32_t keyCount = 0;
  std::int32_t freeRecordListHead = 0;
  std::int32_t nextRecordNumber = 1;
  bool updateInProgress = false;
};

// Reads the header of the index open on `channel` (any record length of at least
// kIndexHeaderLength bytes will do, so a tool can learn the key width before it opens the
// file properly). False when the read was skipped.
bool ReadIndexHeader(int channel, IndexHeader& header);
// Writes the eight values and the mark to record 1 of the index open on `channel`; the
// rest of the record is zero bytes. False when the write was skipped.
bool WriteIndexHeader(int channel, const IndexHeader& header);

// Why a file of `length` bytes whose record 1 reads as `header` can be no index at all:
// shorter than the header, or a key width outside 1 to 541. Empty when it can be one.
std::string HeaderProblem(std::int64_t length, const IndexHeader& header);

// Creates a new, empty index for the base name (which may include a directory) with key
// width K and removes the table's data file. Shows the two creation lines on rows 17 and
// 18 while it works and puts the screen back afterwards. A key width outside 1 to 541 is
// refused (error 5 to the trap in force) before anything is deleted; the result is false
// then.
bool CreateIndexFiles(std::string_view baseName, std::int16_t keyLength);

// The number of lock conflicts met since the current operation began, or 99 once the
// operator chose to give up; one counter for the program, shared by all operations of
// the library.
float& LockRetryCount();

// The library's error trap (install it with platform::TrapScope): error 70, a region
// locked by another workstation, shows " Please Wait ! " and retries, and after six
// attempts in a row asks for R (retry) or Esc (give up: LockRetryCount becomes 99 and the
// failing step is skipped). Any other error shows its number and asks for R (retry) or
// Esc (the program ends).
platform::TrapAnswer LibraryErrorHandler(int error);

// Flashes "  Repeat   " (kind 1, a duplicate key) or " Not-Found " (kind 2) at the place
// for the length of the alert and leaves the screen as it was; kind 0 does nothing, any
// other kind only sounds the alert.
void FlashStatus(std::int16_t row, std::int16_t column, float kind);

// One keyed operation under the locking protocol: an update holds the whole-file lock, a
// lookup a shared lock of the whole index for its walk (other lookups go on meanwhile; a
// writer meeting it waits as for any lock, and a writer's lock makes the lookup wait the
// same way). An added key is cut to K bytes and
// blank-filled before anything else; find and delete compare the key trimmed of trailing
// blanks as passed. Status 10 sets `operation` to 0; an unknown code changes nothing.
// Failures go to the LibraryErrorHandler; a damaged index (one that carries the
// in-progress mark included) is reported as error 63 and left untouched.
void IndexOperation(int channel, std::int16_t& operation, std::string_view key,
                    std::int32_t& recordNumber, std::int16_t& status);

// Moves a record to a new key: removes the old key (keeping its record number) and adds
// the new key with that number, both halves under one lock and as one update of the file:
// the in-progress mark stays on from the removal's first write to the addition's last and
// carries the record number and both keys, so that repair finishes a change cut short. The
// result is the status of the addition, or of the removal when that failed. When the new
// key is taken (status 8, with the record number of the stored key) the old key is put back
// with its number. A lock kept across operations (HoldLockAcrossOperations) is given back
// before the change, its run written out, and kept again after it.
void ChangeKey(int channel, std::string_view oldKey, std::string_view newKey, std::int32_t& recordNumber,
               std::int16_t& status);

// Keeps the lock of the index on `channel` from one operation to the next, for a run of
// operations that arrive together: the first lock an operation takes stays until
// ReleaseHeldLock, so the run locks the file and reads its records from the server once
// rather than once per operation. A lookup's shared lock gives way to an exclusive one
// (released first and taken afresh, so that two workstations never wait on each other to
// convert) when a writing operation follows. While it is held other workstations wait as
// for any lock, so the caller keeps a run short.
void HoldLockAcrossOperations(int channel);
// Releases what HoldLockAcrossOperations kept (nothing when no operation locked): the
// branch nodes and the header the run's updates left are written, the header last, which
// takes the in-progress mark off (each update's leaves were written before it answered).
// While the run lasts the index on the file carries the mark (the run is one update of the
// file); a run cut short leaves it there, and the index is repaired as after any
// interrupted update. On a channel closed meanwhile only the engine's note of the run goes.
// An update of the run that changed one leaf only may leave it waiting, for the next update
// of a neighbouring key to change it again; the caller therefore gives the answers of the
// run's updates only now. False when a leaf an update changed was not written (a failure
// skipped, the channel closed): those answers do not stand.
bool ReleaseHeldLock(int channel);

// Whether the table's data file, open on `channel`, is free of other workstations' locks:
// its whole-file lock is taken and given back at once. A lock held elsewhere is not
// waited for: " ระบบแฟ้มงานถูกใช้อยู่ " shows at row 25, column 5 in the colours for the
// length of the alert, and the result is false. Other failures go to the
// LibraryErrorHandler.
bool DataFileFree(int channel, std::int16_t foreground, std::int16_t background);

// Collects the record numbers of the keys from `low` to `high` (compared trimmed), at most
// one leaf per call, in key order, under the whole-file lock; the table's data file is
// open on the next channel (with no file open there, there is none to test). `recordNumbers[0 .. count-1]` receive the numbers. The caller
// starts with branch position 0 and entry position 1 and calls again while the count is
// above 0 and the branch position is not 0. A data file locked elsewhere is shown by a
// notice on row 25 and gives count 0 with both positions unchanged; a give-up at the
// index lock gives count 0 and branch position 0.
void ScanKeyRange(int channel, std::string_view low, std::string_view high, std::int32_t& branchPosition,
                  std::int16_t& entryPosition, std::array<std::int32_t, 60>& recordNumbers, std::int16_t& count);

// ---------------------------------------------------------------- reading the chain
// For a caller that walks the index itself, node by node, under the whole-file lock (the
// record list). Every read checks what it hands out against the file: the key width
// against the channel's record length (and the header), entry counts against the 60 a
// node holds, and every node number and link against the records in the file. A read
// that breaks them is reported as a damaged index (ReportIndexDamage) and, on a retry,
// made again. Each gives false when the read was skipped.
//
// What they fill in is a copy, the caller's own, that borrows nothing from the file. It
// tells the truth only while the caller still holds the whole-file lock it read it under:
// once the lock is given up another workstation may change or reuse any node, so node
// numbers and links read before must be read again.

// A branch node: the leaf numbers of entries 1 .. count at leaves[0 .. count - 1], and
// its links along the chain (0 = none).
struct BranchNode {
  std::int16_t count = 0;
  std::array<std::int32_t, 60> leaves{};
  std::int32_t nextLink = 0;
  std::int32_t prevLink = 0;
};

// A leaf: the keys of entries 1 .. count (K bytes each) and their data record numbers,
// each at least 1.
struct LeafNode {
  std::int16_t count = 0;
  std::vector<std::string> keys;
  std::array<std::int32_t, 60> records{};
};

// The header of an index of key width K: its KeyLength must be K, its root and key
// count not below 0, and no update may have been left in the middle (the in-progress
// mark).
bool ReadChainHeader(int channel, int keyLength, IndexHeader& header);
bool ReadBranchNode(int channel, int keyLength, std::int32_t number, BranchNode& node);
bool ReadLeafNode(int channel, int keyLength, std::int32_t number, LeafNode& node);

// Hands a damaged index to the trap in force as error 63 (what was found is kept for
// diagnostics). True when the trap answered retry.
bool ReportIndexDamage(std::string_view what);

// The integrity check of an index: one line per broken rule of the index format, empty
// when the index is sound. Record numbers that are neither in use nor free are allowed
// (a caller may hold one it removed with code 4, to store it again with code 5); `unaccounted` receives
// them when given.
std::vector<std::string> CheckIndex(int channel, std::vector<std::int32_t>* unaccounted = nullptr);

// A readable listing of the header, the branch chain, the leaves and both free lists
// (UTF-8, keys between quotes).
std::string DumpIndex(int channel);

// What RepairIndexFiles did.
struct RepairReport {
  enum class Outcome { Repaired, NotAnIndex, BackupExists, GaveUp };
  Outcome outcome = Outcome::Repaired;
  std::string problem;             // NotAnIndex: why (see HeaderProblem)
  std::vector<std::string> notes;  // one per key dropped or conflict resolved (UTF-8)
  std::int32_t kept = 0;
  std::int32_t dropped = 0;
  bool nothingRecovered = false;  // no key kept of an index that held some
};

// Rebuilds the index of a table from what it still holds: every key on a leaf the chain
// reaches, then the keys of leaves it no longer reaches, each with its record number. The
// first finding of a key or of a record number is kept, the chain's before the unreached
// leaves' and along the chain in key order; the others are dropped with a note. Both free
// lists are made anew: no free nodes, the released numbers that are not in use, and a next
// record number above every number in use or released.
//
// Works under the whole-file lock of BASE.INX. The new index is written as BASE.INX.new
// and moved into place when complete; the old file is kept as BASE.INX.bak (refused when
// that exists) and marked as in progress, so that a workstation that still has it open
// stops at it instead of updating the backup. Failures of the file steps go to the
// library's error trap.
RepairReport RepairIndexFiles(std::string_view baseName);

}  // namespace indexfile
