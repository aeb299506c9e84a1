// The keys of the curve list's rows: given from a counter that only Clear All resets, so a key is
// never given twice while the list holds rows; rows keep the order in which they were added.
#pragma once

#include <QVariant>
#include <QVariantList>

#include <vector>

namespace fc::graph {

class CurveKeys {
public:
    int nextKey() const { return next_; }
    int rows() const { return static_cast<int>(keys_.size()); }
    const std::vector<int>& keys() const { return keys_; }

    // Gives the next key to a new row at the end of the list.
    int add();
    // The row's index in the list, -1 for a key that has no row.
    int listPosition(int key) const;
    // Takes the row out; returns the list position it had, -1 when there was none.
    int remove(int key);
    // Clear All: no rows, and the counter starts again at 0.
    void clear();

private:
    std::vector<int> keys_;
    int next_ = 0;
};

// Heights of the curve list: 60 px per row while it grows to three rows, then 180 px with a wheel;
// after a removal 60 px per row once fewer than six remain.
inline constexpr int kCurveRowHeight = 60;
inline constexpr int kEmptyCurveListHeight = 20;
int curveListHeightAfterAdd(int rows, int currentHeight);
int curveListHeightAfterRemove(int rows, int currentHeight);

// The plot-model index of the curve whose key is `key`, -1 when none carries it. Reference curves
// carry the text "N/A", which equals no key.
int plotIndexOfKey(const QVariantList& keyList, int key);

} // namespace fc::graph
