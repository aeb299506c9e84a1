// Failures raised by the program's own code carry the kind, source line and file of where they arose,
// so that handlers can turn them into one text: kind, ", line ", line, ", in ", file, ", ", message.
#pragma once

#include <QString>

#include <exception>
#include <source_location>
#include <string>

namespace fc {

class Failure : public std::exception {
public:
    explicit Failure(QString message, std::source_location where = std::source_location::current());

    // The kind shown in error texts; subclasses name themselves.
    virtual QString kind() const { return QStringLiteral("Failure"); }

    const QString& message() const { return message_; }
    int line() const { return static_cast<int>(where_.line()); }
    QString fileName() const; // base name of the source file
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::source_location where_;
    std::string what_;
};

#define FC_DECLARE_FAILURE(Name)                                                                             \
    class Name : public ::fc::Failure {                                                                      \
    public:                                                                                                  \
        using ::fc::Failure::Failure;                                                                        \
        QString kind() const override { return QStringLiteral(#Name); }                                      \
    }

FC_DECLARE_FAILURE(FileError);  // a file could not be opened, read or written
FC_DECLARE_FAILURE(ValueError); // a text did not hold the value it must hold
FC_DECLARE_FAILURE(KeyError);   // a required entry is missing
FC_DECLARE_FAILURE(IndexError); // a list was shorter than required

// "Kind, line N, in file.cpp, message" for any exception; foreign exceptions use their type's
// name and the catch site's location.
QString errorText(const std::exception& e, std::source_location catchSite = std::source_location::current());

} // namespace fc
