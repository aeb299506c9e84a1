/*
 * Builds the form for the station name, the upload and the metrics folder, and turns what is typed
 * into network settings. load() fills the fields from saved settings, each change runs check(),
 * which frames the fields that fail, and edited() tells the owner that there is something to save.
 * No parsed copy is kept: values() and anyInvalid() read the fields afresh through texts(), so
 * they cannot lag behind the form. Uploading and writing the settings are left to whoever uses the
 * section.
 */
#include "settings/archivesection.h"
#include "widgets/palette.h"

#include "settings/settingsfields.h"
#include "widgets/panels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace fc {

namespace {
QLineEdit* textField(QWidget* parent, int minimumWidth) {
    auto* field = new QLineEdit(parent);
    field->setMinimumWidth(minimumWidth);
    return field;
}
} // namespace

ArchiveSection::ArchiveSection(QString imageDir, int subtitleWidth, QWidget* parent)
    : QWidget(parent), imageDir_(std::move(imageDir)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 10, 0, 0);
    grid->setHorizontalSpacing(sectionColumnGap(subtitleWidth));
    grid->setVerticalSpacing(14);
    const QString subtitleStyle = QStringLiteral("font-size: 24px; font-weight: 600; color: " FC_TEXT ";");
    auto* upload = styledLabel(QStringLiteral("Upload"), subtitleStyle, this);
    auto* monitoring = styledLabel(QStringLiteral("Monitoring"), subtitleStyle, this);
    for (QLabel* l : {upload, monitoring})
        l->setFixedWidth(subtitleWidth);
    grid->addWidget(upload, 0, 0, 1, 2);
    grid->addWidget(monitoring, 0, 2, 1, 2);

    const int longField = longFieldWidth(subtitleWidth);
    // The minimum is 160 px, lowered to that of the long fields on the narrowest screens: with
    // sub-titles of 300 px longFieldWidth() gives 150, so the smaller 150 is used.
    stationNameLE = textField(this, std::min(160, longField));
    stationNameLE->setToolTip(
        QStringLiteral("Letters, digits, \".\", \"_\" and \"-\"; empty: this PC's name"));
    uploadEnabledChk = new QCheckBox(this);
    uploadEnabledChk->setCursor(Qt::PointingHandCursor);
    uploadEnabledChk->setStyleSheet(kCheckBoxStyle);
    uploadRemoteLE = textField(this, longField);
    uploadRemoteLE->setPlaceholderText(QStringLiteral("archive:stations"));
    uploadRemoteLE->setToolTip(QStringLiteral("An rclone remote and path, set up with \"rclone config\""));
    uploadIntervalLE = textField(this, 60);
    uploadIntervalLE->setMaximumWidth(80);
    metricsFolderLE = textField(this, longField);
    metricsFolderLE->setPlaceholderText(QStringLiteral("the program directory"));
    metricsFolderLE->setToolTip(QStringLiteral("node_exporter's --collector.textfile.directory"));

    const auto label = [this](const char* text) {
        return styledLabel(QString::fromUtf8(text), kFieldLabelStyle, this);
    };
    grid->addWidget(label("Station name:"), 1, 0);
    grid->addWidget(stationNameLE, 1, 1);
    grid->addWidget(label("Upload to the archive"), 2, 0);
    grid->addWidget(uploadEnabledChk, 2, 1, Qt::AlignRight);
    grid->addWidget(label("Remote:"), 3, 0);
    grid->addWidget(uploadRemoteLE, 3, 1);
    grid->addWidget(label("Every (minutes):"), 4, 0);
    grid->addWidget(uploadIntervalLE, 4, 1, Qt::AlignRight);

    grid->addWidget(label("Metrics folder:"), 1, 2);
    grid->addWidget(metricsFolderLE, 1, 3);
    grid->addWidget(label("Archive:"), 2, 2);
    auto* statusRow = new QHBoxLayout;
    archiveDot = new QLabel(this);
    archiveDot->setFixedSize(20, 20);
    archiveDot->setScaledContents(true);
    archiveStatusLbl = styledLabel(QString(), kFieldLabelStyle, this);
    archiveStatusLbl->setObjectName(QStringLiteral("archiveStatusLbl"));
    archiveStatusLbl->setWordWrap(true);
    statusRow->addWidget(archiveDot);
    statusRow->addWidget(archiveStatusLbl, 1);
    grid->addLayout(statusRow, 2, 3);
    uploadNowBtn = new QPushButton(QStringLiteral("Upload now"), this);
    uploadNowBtn->setCursor(Qt::PointingHandCursor);
    uploadNowBtn->setStyleSheet(QStringLiteral("QPushButton { background: " FC_BLUE
                                               "; color: white; font-size: 15px;"
                                               "font-weight: 600; border: none; padding: 8px 24px; }"
                                               "QPushButton:focus { border: 3px solid " FC_FOCUS "; }"
                                               "QPushButton:disabled { background: " FC_GREY_LINE "; }"));
    grid->addWidget(uploadNowBtn, 3, 3, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // textChanged also fires for the setText() calls in load(). The check has to run then too, so
    // that a bad saved value is framed, but loading_ holds back edited(), which would otherwise
    // report the load as a change by the operator.
    for (QLineEdit* field : {stationNameLE, uploadRemoteLE, uploadIntervalLE, metricsFolderLE})
        connect(field, &QLineEdit::textChanged, this, [this] {
            check();
            if (!loading_)
                Q_EMIT edited();
        });
    connect(uploadEnabledChk, &QCheckBox::toggled, this, [this] {
        check();
        if (!loading_)
            Q_EMIT edited();
    });
    connect(uploadNowBtn, &QPushButton::clicked, this, &ArchiveSection::uploadNowClicked);
    // No field has changed yet at this point, so the first look of the fields has to be set by
    // hand.
    check();
}

void ArchiveSection::load(const NetworkSettings& settings, const QString& hostStationName) {
    loading_ = true;
    const NetworkTexts t = networkTexts(settings);
    stationNameLE->setPlaceholderText(hostStationName);
    stationNameLE->setText(t.stationName);
    uploadEnabledChk->setChecked(settings.uploadEnabled);
    uploadRemoteLE->setText(t.uploadRemote);
    uploadIntervalLE->setText(t.uploadIntervalMin);
    metricsFolderLE->setText(t.metricsFolder);
    // The handlers ran on a half-filled form, and a text equal to the old one fires no signal at
    // all, so one last check covers the finished form.
    loading_ = false;
    check();
}

// NetworkTexts is filled by position, so this order must follow its fields. The check box is
// passed as the text True or False, like the other typed values.
NetworkTexts ArchiveSection::texts() const {
    return {stationNameLE->text(),
            uploadEnabledChk->isChecked() ? QStringLiteral("True") : QStringLiteral("False"),
            uploadRemoteLE->text(), uploadIntervalLE->text(), metricsFolderLE->text()};
}

std::optional<NetworkSettings> ArchiveSection::values() const {
    return networkSettingsFromTexts(texts());
}

bool ArchiveSection::anyInvalid() const {
    return !values().has_value();
}

// Restyles the valid fields as well as the invalid ones, so that a red frame goes away once its
// text is corrected.
void ArchiveSection::check() {
    const NetworkTexts t = texts();
    const auto style = [](QLineEdit* field, bool invalid) {
        field->setStyleSheet(invalid ? invalidFieldStyle() : validFieldStyle());
    };
    style(stationNameLE, stationNameInvalid(t.stationName));
    // The remote's result depends on the check box as well as on its own text, which is why
    // toggling the box runs check() too.
    style(uploadRemoteLE,
          uploadRemoteInvalid(t.uploadRemote) || remoteMissing(t.uploadEnabled, t.uploadRemote));
    style(uploadIntervalLE, uploadIntervalInvalid(t.uploadIntervalMin));
    style(metricsFolderLE, metricsFolderInvalid(t.metricsFolder));
}

// StatusIcon::None clears the dot, so that the picture of an earlier status does not stay beside
// the new text.
void ArchiveSection::setStatus(StatusIcon icon, const QString& text) {
    if (icon == StatusIcon::None)
        archiveDot->clear();
    else
        archiveDot->setPixmap(QPixmap(imageDir_ + u'/' + statusIconFile(icon)));
    archiveStatusLbl->setText(text);
    archiveStatusLbl->setToolTip(text);
}

} // namespace fc
