/*
 * Appends ACL entries, given in text form, to a file's access ACL and writes the result back. It
 * reads the current list, converts it to comma-separated text, joins the new entries, parses the
 * whole text back and recomputes the mask unless the entries give one. On success it returns an
 * empty string; otherwise it returns "call: system error", and *unsupported is set when the
 * filesystem reports ENOTSUP.
 */
#include "support/AccessList.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <acl/libacl.h>
#include <sys/acl.h>

QString lanyu::test::addAccessEntries(const QString &path, const QString &entries, bool *unsupported)
{
    *unsupported = false;
    const QByteArray name = QFile::encodeName(path);
    const auto systemError = [](const char *what) {
        return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    };
    acl_t current = ::acl_get_file(name.constData(), ACL_TYPE_ACCESS);
    if (!current) {
        *unsupported = errno == ENOTSUP;
        return systemError("acl_get_file");
    }
    char *text = ::acl_to_any_text(current, nullptr, ',', 0);
    ::acl_free(current);
    if (!text)
        return systemError("acl_to_any_text");
    // The join works because the current list was converted with ',' as its separator.
    const QByteArray whole = QByteArray(text) + ',' + entries.toUtf8();
    ::acl_free(text);
    acl_t list = ::acl_from_text(whole.constData());
    if (!list)
        return systemError("acl_from_text");
    QString error;
    // An "m::" entry from the caller is kept as given; otherwise the mask is recomputed so the
    // added entries take effect.
    if (!entries.contains(QLatin1String("m::")) && ::acl_calc_mask(&list) != 0)
        error = systemError("acl_calc_mask");
    else if (::acl_set_file(name.constData(), ACL_TYPE_ACCESS, list) != 0) {
        *unsupported = errno == ENOTSUP;
        error = systemError("acl_set_file");
    }
    ::acl_free(list);
    return error;
}
