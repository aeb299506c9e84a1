/*
 * Reads the entry names of a folder, sorts them in descending order and serves them row by row to
 * a view. Listing and sorting keep no state; the model holds the one list, which setNames swaps as
 * a whole inside a model reset.
 */
#include "graph/librarymodel.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace fc::graph {

std::optional<QStringList> listFolder(const QString& folder) {
    const QFileInfo info(folder);
    // An empty folder gives an empty list, a missing or unreadable one gives nothing, so a caller
    // can tell the two apart.
    if (!info.isDir() || !info.isReadable())
        return std::nullopt;
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

QStringList newestFirst(QStringList names) {
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

void LibraryModel::setNames(QStringList names) {
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}

int LibraryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= names_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return names_.at(index.row());
    return {};
}

} // namespace fc::graph
