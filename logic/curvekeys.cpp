/*
 * Keeps row keys apart from list positions: after keys 0, 1 and 2 are added and 1 is removed, key
 * 2 sits at position 1 and the next key is 3. Lookups search from the front and answer -1 when
 * nothing matches.
 */
#include "logic/curvekeys.h"

#include <algorithm>

namespace fc::graph {

int CurveKeys::add() {
    keys_.push_back(next_);
    return next_++;
}

int CurveKeys::listPosition(int key) const {
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
}

int CurveKeys::remove(int key) {
    const int position = listPosition(key);
    if (position >= 0)
        keys_.erase(keys_.begin() + position);
    return position;
}

void CurveKeys::clear() {
    keys_.clear();
    next_ = 0;
}

int curveListHeightAfterAdd(int rows, int currentHeight) {
    return rows < 4 ? kCurveRowHeight * rows : currentHeight;
}

int curveListHeightAfterRemove(int rows, int currentHeight) {
    return rows < 6 ? kCurveRowHeight * rows : currentHeight;
}

int plotIndexOfKey(const QVariantList& keyList, int key) {
    for (int i = 0; i < keyList.size(); ++i) {
        const QVariant& v = keyList.at(i);
        // Texts are passed over before toInt, which would read the text "3" as a number and match
        // key 3.
        if (v.userType() == QMetaType::QString)
            continue;
        bool ok = false;
        const int k = v.toInt(&ok);
        if (ok && k == key)
            return i;
    }
    return -1;
}

} // namespace fc::graph
