// One column of curve values: the texts as read from a file, with their numbers alongside.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace fc {

// The plot model keeps every curve value as the text its file holds, but a paint must not convert
// 40,000 texts on every mouse move. A PlotColumn is immutable: its texts are fixed when it is made
// and converted to numbers right then, once. Copies share both the texts and the numbers, so a
// wavelength column appended for three curves (or the reference wavelengths appended as a curve)
// is converted once for all of them.
//
// There is nothing to refresh and nothing to forget: changing a curve's values means assigning a
// new column (`p_graphx[i] = newTexts;`), which converts the new texts. A QStringList converts to a
// PlotColumn implicitly and a PlotColumn reads like a const QStringList, so users append the text
// lists the readers give them as they are.
class PlotColumn {
public:
    PlotColumn();
    PlotColumn(QStringList texts); // NOLINT(google-explicit-constructor): a text list is a column
    PlotColumn(std::initializer_list<QString> texts);
    // A column the program computed rather than read: its texts are the values in the number form
    // (formatNumber), its numbers the values themselves, so nothing is read back. A value that is not
    // finite ends the readable part there, as an unreadable text would. The texts are written when
    // first asked for: a paint reads only the numbers, and a view of a month computes thousands of
    // points each time it changes.
    static PlotColumn fromNumbers(const std::vector<double>& values);

    const QStringList& texts() const;
    operator const QStringList&() const { return texts(); } // NOLINT(google-explicit-constructor)

    int size() const { return d_->size; }
    int count() const { return size(); }
    int length() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    const QString& at(int i) const { return texts().at(i); }
    const QString& operator[](int i) const { return texts().at(i); }
    QStringList::const_iterator begin() const { return texts().cbegin(); }
    QStringList::const_iterator end() const { return texts().cend(); }

    // Entries 0 .. readableCount() - 1 read as finite numbers; the entry at readableCount() (when it is
    // below size()) is the first that does not, and drawing a curve stops there.
    int readableCount() const { return d_->readable; }
    bool allReadable() const { return d_->readable == size(); }
    // The numbers of the readable entries (readableCount() of them).
    const double* numbers() const { return d_->numbers.data(); }
    // Throws ValueError naming the text when entry i does not read as a number.
    double number(int i) const;

    // Smallest and largest readable value; both 0 when none reads.
    double minimum() const { return d_->minimum; }
    double maximum() const { return d_->maximum; }
    // The readable values never decrease (a wavelength column); lets a paint skip the points that
    // lie left or right of the shown range by bisection.
    bool nonDecreasing() const { return d_->nonDecreasing; }

    // Same texts (whether or not the columns share their storage).
    bool operator==(const PlotColumn& other) const { return d_ == other.d_ || texts() == other.texts(); }
    bool operator!=(const PlotColumn& other) const { return !(*this == other); }
    // Same storage: the two columns are copies of one another.
    bool sharesWith(const PlotColumn& other) const { return d_ == other.d_; }

private:
    struct Data {
        // A computed column's texts are written once, when first asked for (from any thread).
        mutable QStringList texts;
        mutable std::once_flag textsWritten;
        bool computed = false;
        // The readable values; a computed column keeps the values after them too, for their texts.
        std::vector<double> numbers;
        int size = 0;
        int readable = 0;
        double minimum = 0.0;
        double maximum = 0.0;
        bool nonDecreasing = true;
        // Appends the next readable number, keeping the extremes and the order flag.
        void append(double v);
    };
    static std::shared_ptr<const Data> convert(QStringList texts);
    explicit PlotColumn(std::shared_ptr<const Data> d) : d_(std::move(d)) {}
    std::shared_ptr<const Data> d_;
};

// A value text as the canvas reads it: surrounding white space (a kept line end) ignored; nullopt-like
// false when it is not a finite number.
bool readNumber(const QString& text, double* value);

} // namespace fc
