/*
 * Builds one-line error texts from exceptions. A Failure supplies its own kind, message and the
 * place it was constructed; any other exception is described by its runtime type name, what() and
 * the place that caught it.
 */
#include "base/failure.h"

#include <QFileInfo>

#include <typeinfo>

#include <cstdlib>
#include <memory>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace fc {

// what_ must be built from message_, since the parameter has been moved from by then; this relies
// on message_ being declared before what_.
Failure::Failure(QString message, std::source_location where)
    : message_(std::move(message)), where_(where), what_(message_.toStdString()) {}

QString Failure::fileName() const {
    return QFileInfo(QString::fromUtf8(where_.file_name())).fileName();
}

namespace {
QString demangledName(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    QString full = status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(type.name());
#else
    QString full = QString::fromUtf8(type.name());
    full.remove(QStringLiteral("class ")).remove(QStringLiteral("struct "));
#endif
    // Drops the namespace: "std::out_of_range" becomes "out_of_range".
    const int sep = full.lastIndexOf(QLatin1String("::"));
    return sep >= 0 ? full.mid(sep + 2) : full;
}
} // namespace

QString errorText(const std::exception& e, std::source_location catchSite) {
    if (const auto* f = dynamic_cast<const Failure*>(&e)) {
        return f->kind() + QStringLiteral(", line ") + QString::number(f->line()) + QStringLiteral(", in ") +
               f->fileName() + QStringLiteral(", ") + f->message();
    }
    return demangledName(typeid(e)) + QStringLiteral(", line ") + QString::number(catchSite.line()) +
           QStringLiteral(", in ") + QFileInfo(QString::fromUtf8(catchSite.file_name())).fileName() +
           QStringLiteral(", ") + QString::fromUtf8(e.what());
}

} // namespace fc
