// The settings page's "ARCHIVE AND MONITORING" section: the five keys of network.txt, checked like
// the page's other fields (red frame, Save refused), the archive's status as the dashboard shows it,
// and "Upload now".
#pragma once

#include "logic/monitor_rules.h"
#include "logic/networksettings.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fc {

class ArchiveSection : public QWidget {
    Q_OBJECT
public:
    ArchiveSection(QString imageDir, int subtitleWidth, QWidget* parent = nullptr);

    QLineEdit* stationNameLE = nullptr;
    QCheckBox* uploadEnabledChk = nullptr;
    QLineEdit* uploadRemoteLE = nullptr;
    QLineEdit* uploadIntervalLE = nullptr;
    QLineEdit* metricsFolderLE = nullptr;
    QLabel* archiveDot = nullptr;
    QLabel* archiveStatusLbl = nullptr;
    QPushButton* uploadNowBtn = nullptr;

    // Shows saved values; runs the checks but is no edit.
    void load(const NetworkSettings& settings, const QString& hostStationName);
    // The section's values; none while a field is invalid.
    std::optional<NetworkSettings> values() const;
    bool anyInvalid() const;
    void setStatus(StatusIcon icon, const QString& text);

Q_SIGNALS:
    void edited();
    void uploadNowClicked();

private:
    NetworkTexts texts() const;
    void check();

    QString imageDir_;
    bool loading_ = false;
};

} // namespace fc
