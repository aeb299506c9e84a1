// The library screen's list: every entry of the measurement folder, newest first.
// A station measuring every minute holds a hundred thousand files there within months, so the names
// are read in one pass into a list model; the view asks only for the rows it shows.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <optional>

namespace fc::graph {

// The entries of `folder` (files and folders, without "." and ".."), unsorted; nothing when the folder
// cannot be listed.
std::optional<QStringList> listFolder(const QString& folder);

// The names in descending order: a station's file names begin with their measurement time
// (yyyyMMdd-HHmmss), so the newest measurement comes first (and the latest copies above them all).
QStringList newestFirst(QStringList names);

class LibraryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LibraryModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setNames(QStringList names);
    const QStringList& names() const { return names_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList names_;
};

} // namespace fc::graph
