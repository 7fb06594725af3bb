// Board: one position with its line words, line patterns, cell classes, threat lists and
// position key, kept up to date incrementally as stones are placed and taken back.
//
// Colours: colour 1 (shown X) and colour 2 (shown O). The per-colour halves of the records are
// indexed by colourIndex: 0 for colour 1, 1 for colour 2, like the pattern-table accessors.
// A Board is large (its ply stack holds every per-ply record a game plus a search can need):
// create it with new / std::make_unique, never on the stack.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "board/move.h"
#include "board/pattern_table.h"
#include "board/position_keys.h"
#include "board/threat_entry.h"

namespace tarvin {

// A node at this ply or deeper is not searched; every search ply uses at most one ply record.
constexpr int MaxPly = 200;

constexpr int MaxBoardCells = MaxBoardSide * MaxBoardSide;
constexpr int PointCapacity = 704;       // point indices with x up to 21
constexpr int ClassCapacity = 640;       // point indices with x up to 19
constexpr int LineCapacity = 130;        // 22 rows, 22 columns, 43 + 43 diagonals
constexpr int LineIndexCapacity = 32;
constexpr int AreaWords = 26;
constexpr int ClassCountSize = 11;

// Every line of a point can refresh at most 10 other points, plus the point itself.
constexpr int AffectedCapacity = 4 * 10 + 1;
// Entries a stone rewrites: its own four, plus up to 10 refreshed points per direction.
constexpr int SavedPatternCapacity = 4 + 4 * 10;

// A threat list holds at most one entry per point and direction of its colour.
constexpr int ThreatCapacity = MaxBoardCells * 4;
static_assert(ThreatCapacity % 16 == 0, "list scans read whole blocks of entries");

// Records in use at once: the empty position, one per occupied point (stones, blocked points,
// the stones of the search and of the forced-result probe, and a pending move, which always
// lies on an empty point), and one per search ply for the passes. A small margin on top.
constexpr int PlyCapacity = 1 + MaxBoardCells + MaxPly + 7;
static_assert(PlyCapacity >= 1 + MaxBoardCells + MaxPly + 1,
              "the ply stack must hold a full board plus the deepest search");

// The threat entries of one colour.
struct ThreatList {
  uint64_t count;
  ThreatEntry entries[ThreatCapacity];
};

// What changes from one ply to the next. The fields up to `key` are copied forward as one block.
struct alignas(64) PlyRecord {
  uint32_t area[AreaWords];            // bit y + 3 of word x + 3: (x, y) is near a stone
  int16_t classCount[2][ClassCountSize];
  int32_t evalSum;                     // colour-1 stone values minus colour-2 stone values
  int32_t valueSum;                    // the same for the value bytes alone, without the factor 7
  uint8_t fourFlag[2];                 // a point of class 4, 5, 7, 8 or 9 exists
  uint16_t changedMask[4];             // refresh mask of this ply's stone, per direction
  uint64_t key;
  uint64_t affectedCount;
  Move pendingMove;                    // pushed by the search, not yet applied; NoMove = none
  uint32_t savedCount;
  uint32_t affected[AffectedCapacity];  // points whose classes this ply's stone changed
  uint16_t savedClass[AffectedCapacity];  // and their class words before
  uint16_t savedSlot[SavedPatternCapacity];  // point * 4 + direction of each entry overwritten
  PatternEntry savedPatterns[SavedPatternCapacity];  // and its value before
  ThreatList threats[2];               // colour 1, then colour 2
};

// What the stone of one ply changed, read from its ply record: the points whose cell classes
// changed, with their class words before, and every pattern entry it overwrote (point * 4 +
// direction), with its value before. An evaluation that keeps sums of its own brings them up to
// date from these alone. A pass lists nothing; nor does a blocked point, after which every entry
// has been looked up again (blocked points come only with a new position, never in a search).
struct ChangeList {
  uint64_t key;  // the position key after the ply
  std::span<const uint32_t> points;
  std::span<const uint16_t> classesBefore;
  std::span<const uint16_t> slots;
  std::span<const PatternEntry> patternsBefore;
};

// A row, column or diagonal: two bits per point, five wall points beyond each end.
struct Line {
  uint64_t word;   // point i in bits 2i + 10 and 2i + 11
  uint32_t length;
  uint32_t tagBaseA;  // 0x400 | direction * 0x1000
  uint32_t tagBaseB;  // 0x800 | direction * 0x1000
  uint16_t tagA[LineIndexCapacity];  // point index | tagBaseA, per line index
  uint16_t tagB[LineIndexCapacity];  // point index | tagBaseB, per line index

  // The 11-point window centred on line index i.
  uint32_t window(int i) const { return static_cast<uint32_t>(word >> (2 * i)) & WindowMask; }
};

// The line through a point in each direction and the point's index in it.
struct PointLines {
  uint8_t line[4];
  uint8_t index[4];
};

struct alignas(64) Board {
  // A reset board of the given size (5..20 each way).
  Board(int width, int height);
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // The empty position of the same size.
  void reset();
  // Makes this board (of the same size) the root of a search of `position`: its moves replayed
  // in order on an empty board with its first mover and candidate area, its side to move and
  // set-up count; the node count and the positional sum counted from here, and a key that tells
  // which side is to move.
  void copySearchRoot(const Board& position);
  // Plays a stone or a blocked point on an empty on-board point.
  void makeMove(Move m);
  // Takes back the last stone, applied or only pushed; m names it (the last stone is taken back
  // whatever m says).
  void undoMove(Move m);
  // The cheap half of a search move: new record, key and side to move only. Inline: the search
  // calls it for every node.
  void pushMove(Move m) {
    nodeCount_.store(nodeCount_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    const uint64_t key = current->key;
    PlyRecord& r = *advance();
    r.key = key ^ moveKey(m);
    r.pendingMove = m;
    sideToMove ^= 1;
  }
  // Completes the move pushed last, if any.
  void applyPendingMove();
  // A pass of the search: new record with the data copied, key XOR nullMoveKey.
  void pushNullMove();
  // Takes back a pass.
  void popNullMove() {
    --current;
    sideToMove ^= 1;
  }
  // Rebuilds the position with the colours of all stones exchanged.
  void swapColours();
  // Adds the bounding rectangle of every move and the centre to the candidate area.
  void extendArea();

  // Number of directions (0..8) in which a five through (x, y) fits on a width x height board
  // with the point second or fifth in it; the base of the positional bonus.
  static int positionalCount(int width, int height, int x, int y);

  // The colour to move.
  Colour toMove() const { return sideToMove ? Colour::One : Colour::Two; }
  // Hands the move to the other colour without a stone.
  void passTurn() { sideToMove ^= 1; }
  // Gives the move to a colour, whoever placed the last stone.
  void setToMove(Colour c) { sideToMove = c == Colour::One ? 1 : 0; }
  // The colour that moved first in the game the position comes from.
  Colour firstMover() const { return firstMover_; }
  void setFirstMover(Colour c) { firstMover_ = c; }
  // The stones so far make the position the game was set up with; the clock counts the game's
  // moves from here.
  void markSetUp() { setupCount_ = moveCount_; }

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  bool onBoard(int x, int y) const {
    return x >= 0 && y >= 0 && x < static_cast<int>(width_) && y < static_cast<int>(height_);
  }
  // Stones and blocked points placed, and the stones of both colours among them.
  uint64_t moveCount() const { return moveCount_; }
  uint64_t stoneCount() const { return moveCount_ - blockCount; }
  // The moves placed when the position was marked as set up.
  uint64_t setupCount() const { return setupCount_; }
  // Every stone and blocked point in the order placed, each as its point and content; a pushed
  // move is not among them until it is applied.
  std::span<const Move> moves() const { return {history, static_cast<size_t>(moveCount_)}; }
  // Stones and pushes since the board was made, reset or made a search root.
  uint64_t nodeCount() const { return nodeCount_.load(std::memory_order_relaxed); }
  void setNodeCount(uint64_t nodes) { nodeCount_.store(nodes, std::memory_order_relaxed); }

  // What lies on a point: a stone of either colour, a blocked point, or nothing.
  Content cell(int point) const { return cells[point]; }
  bool isEmpty(int point) const { return cells[point] == Content::Empty; }
  // The empty points of column x, bit y set when (x, y) is on the board and empty.
  uint32_t emptyBits(int x) const { return emptyBits_[x]; }
  // The size-dependent worth of a stone on a point, counted into the positional sum.
  int32_t positionalBonus(int point) const { return positionalBonus_[point]; }
  // The 11-point window of the line through a point in a direction, centred on the point.
  uint32_t window(int point, int direction) const {
    const PointLines& where = pointLines[point];
    return lines[where.line[direction]].window(where.index[direction]);
  }
  PatternEntry pattern(int point, int direction) const { return patterns[point][direction]; }
  // A colour's class of a point.
  int cellClass(int point, Colour c) const {
    return (cellClasses[point] >> (8 * colourIndex(c))) & 0xFF;
  }

  // The current ply's record.
  int classCount(Colour c, int cls) const { return current->classCount[colourIndex(c)][cls]; }
  // A colour's counts of every class, ClassCountSize of them.
  const int16_t* classCounts(Colour c) const { return current->classCount[colourIndex(c)]; }
  bool fourFlag(Colour c) const { return current->fourFlag[colourIndex(c)] != 0; }
  // A five of either colour stands on the board: the game is over.
  bool hasFive() const {
    return classCount(Colour::One, ClassFive) > 0 || classCount(Colour::Two, ClassFive) > 0;
  }
  const ThreatList& threats(Colour c) const { return current->threats[colourIndex(c)]; }
  uint64_t key() const { return current->key; }
  int32_t evalSum() const { return current->evalSum; }
  // The value-byte part of evalSum before its factor: evalSum - 7 * valueSum is the positional part.
  int32_t valueSum() const { return current->valueSum; }
  const uint32_t* area() const { return current->area; }
  // What the stone of the record `depth` plies above the empty position changed (0 < depth <=
  // plyDepth()); a stone only pushed, not yet applied, has changed nothing yet.
  ChangeList changes(int depth) const {
    assert(depth > 0 && depth <= plyDepth());
    const PlyRecord& r = plies[depth];
    if (r.pendingMove) return {r.key, {}, {}, {}, {}};
    const size_t points = static_cast<size_t>(r.affectedCount);
    const size_t slots = r.savedCount;
    return {r.key, {r.affected, points}, {r.savedClass, points}, {r.savedSlot, slots},
            {r.savedPatterns, slots}};
  }
  // Number of records above the empty position (moves, pushes and passes in effect).
  int plyDepth() const { return static_cast<int>(current - plies); }

 private:
  // Tests that write class counts straight into a record, or read a record's take-back data.
  friend struct BoardTestAccess;

  PlyRecord* advance() {
    assert(current < plies + PlyCapacity - 1);
    return ++current;
  }
  void placeStone(Move m, Colour c);
  template <int Side>
  void placeStoneOf(Move m);
  void addBlock(Move m);
  void markArea(int x, int y);
  // Fills positionalBonus_ for the board size.
  void computePositionalBonus();
  // Looks up every line point's pattern entry again, keeping the threat lists, the cell
  // classes and their counts in step with the new entries.
  void refreshPatterns();
  // Lays out the lines, their tags, the point-to-line table and emptyBits_ for the board size.
  void buildLines();
  void recomputeAllClasses();
  void retagThreats(Colour c);
  void updateFourFlags();
  uint16_t classesOf(int point) const;
  // Gives a point whose codes changed its new cell classes; when they changed, keeps the old
  // word as take-back entry `kept`, updates the counts and retags the point's threat entries
  // off changedLine (-1: none). Returns the number of take-back entries.
  int updateClasses(int point, int changedLine, int kept);

  uint64_t moveCount_;
  uint64_t setupCount_;
  uint64_t blockCount;
  uint32_t width_;
  uint32_t height_;
  std::atomic<uint64_t> nodeCount_;  // read by other threads while a search runs
  PlyRecord* current;
  uint8_t sideToMove;               // 1 when colour 1 is to move
  Colour firstMover_;               // the colour that moved first
  uint32_t emptyBits_[32];          // per column x, bit y set when (x, y) is on the board and empty
  Content cells[PointCapacity];
  uint16_t cellClasses[ClassCapacity];  // low byte colour-1 class, high byte colour-2 class
  Move history[MaxBoardCells];      // every stone and blocked point, with its content
  PatternEntry patterns[PointCapacity][4];
  PointLines pointLines[PointCapacity];
  int32_t positionalBonus_[PointCapacity];
  Line lines[LineCapacity];
  PlyRecord plies[PlyCapacity];     // plies[0] is the empty position; the tail is touched only when used
};

}  // namespace tarvin
