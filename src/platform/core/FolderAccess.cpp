/*
 * Judges whether anyone but the effective user can write to a folder, and takes that away.
 * otherWriters looks first at the mode bits, counting the group's write bit only when the group is
 * not the user's private group. When an access list exists, the group bits stand for its mask, so
 * otherWriters then looks at the list's named user and group entries. isPrivateFolder checks a
 * folder by name without following a link. narrowFolder opens the folder without following links,
 * checks its owner and identity against an earlier stat, and clears the bits in OpenBits through
 * narrowOpenEntry, which keeps only the user's bits and the special ones.
 */
#include "platform/core/FolderAccess.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <unistd.h>

namespace {

// The mode bits a narrowed entry keeps: its user's and the special ones.
constexpr mode_t keptBits = S_ISUID | S_ISGID | S_ISVTX | S_IRWXU;

// An access list, freed when it goes.
class AccessList
{
public:
    // Owns the list it is given, and copying is deleted so the list is freed once. A null list,
    // from a failed read, is left alone.
    explicit AccessList(acl_t list)
        : m_list(list)
    {}
    ~AccessList()
    {
        if (m_list)
            ::acl_free(m_list);
    }
    AccessList(const AccessList &) = delete;
    AccessList &operator=(const AccessList &) = delete;
    acl_t get() const { return m_list; }

private:
    acl_t m_list;
};

bool writes(acl_entry_t entry)
{
    acl_permset_t permissions = nullptr;
    // Write counts only when the permission set can be read and its write bit is set (acl_get_perm
    // gives 1).
    return ::acl_get_permset(entry, &permissions) == 0 && ::acl_get_perm(permissions, ACL_WRITE) == 1;
}

// The id a named entry names.
template <typename Id> Id qualifierOf(acl_entry_t entry)
{
    // The qualifier comes back as an allocated copy, which is freed once read; with none, -1
    // converted to Id is returned.
    void *qualifier = ::acl_get_qualifier(entry);
    if (!qualifier)
        return Id(-1);
    const Id id = *static_cast<Id *>(qualifier);
    ::acl_free(qualifier);
    return id;
}

// Who the named entries of the folder's access list let write, beyond what
// the mode bits say: empty when nobody.
QString namedWriters(const QString &path)
{
    const AccessList list(::acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS));
    if (!list.get()) {
        const int failure = errno;
        // Such a file system has the mode bits alone.
        if (failure == ENOTSUP || failure == ENOSYS)
            return {};
        return QStringLiteral("its access list cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(failure)));
    }
    bool maskWrites = true; // a list without a mask has no named entries
    QString found;
    acl_entry_t entry = nullptr;
    for (int next = ::acl_get_entry(list.get(), ACL_FIRST_ENTRY, &entry); next == 1;
         next = ::acl_get_entry(list.get(), ACL_NEXT_ENTRY, &entry)) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (::acl_get_tag_type(entry, &tag) != 0)
            continue;
        // The mask may come after the named entries, so its verdict is applied only once the loop
        // ends.
        if (tag == ACL_MASK) {
            maskWrites = writes(entry);
        } else if (found.isEmpty() && tag == ACL_USER && writes(entry)) {
            // An entry of the user's own is the user's: the owner's entry comes first.
            if (const auto user = qualifierOf<uid_t>(entry); user != ::geteuid())
                found = QStringLiteral("user %1").arg(user);
        } else if (found.isEmpty() && tag == ACL_GROUP && writes(entry)) {
            if (const auto group = qualifierOf<gid_t>(entry); !FolderAccess::isPrivateGroupOfUser(group))
                found = QStringLiteral("group %1").arg(group);
        }
    }
    // Named entries are limited by the mask, so a writer found under a mask without write cannot
    // write.
    if (found.isEmpty() || !maskWrites)
        return {};
    return QStringLiteral("its access list lets %1 write").arg(found);
}

} // namespace

bool FolderAccess::isPrivateGroupOfUser(gid_t group)
{
    // The passwd entry's strings go in a buffer of the size sysconf suggests, or 16384 bytes when
    // it gives no limit.
    const long sized = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray userBuffer(sized > 0 ? sized : 16384, Qt::Uninitialized);
    struct passwd user
    {};
    struct passwd *foundUser = nullptr;
    if (::getpwuid_r(::geteuid(), &user, userBuffer.data(), size_t(userBuffer.size()), &foundUser) != 0 || !foundUser ||
        user.pw_gid != group)
        return false;
    const long groupSized = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    QByteArray groupBuffer(groupSized > 0 ? groupSized : 16384, Qt::Uninitialized);
    struct group entry
    {};
    struct group *foundGroup = nullptr;
    if (::getgrgid_r(group, &entry, groupBuffer.data(), size_t(groupBuffer.size()), &foundGroup) != 0 || !foundGroup)
        return false;
    // Take user ann with primary group 1000: group 1000 named ann with no members, or with only
    // ann, is private; one that also lists bob is not.
    const bool noOtherMembers =
        !entry.gr_mem || !entry.gr_mem[0] || (std::strcmp(entry.gr_mem[0], user.pw_name) == 0 && !entry.gr_mem[1]);
    return std::strcmp(entry.gr_name, user.pw_name) == 0 && noOtherMembers;
}

QString FolderAccess::otherWriters(const QString &path, const struct stat &status)
{
    // A folder at mode 040775 whose group is not the user's private one gives "mode 0775": the
    // permission bits as four octal digits.
    if ((status.st_mode & S_IWOTH) || ((status.st_mode & S_IWGRP) && !isPrivateGroupOfUser(status.st_gid)))
        return QStringLiteral("mode %1").arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    // With the group's write bit off the mask lets no named entry write.
    return (status.st_mode & S_IWGRP) ? namedWriters(path) : QString();
}

bool FolderAccess::isPrivateFolder(const QString &path)
{
    struct stat status
    {};
    // lstat is used, so a link to a folder is not a private folder.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & OpenBits) == 0;
}

bool FolderAccess::narrowFolder(const QString &path, const struct stat *looked, bool *narrowed)
{
    if (narrowed)
        *narrowed = false;
    // O_NOFOLLOW and O_DIRECTORY make a link or a non-folder fail the open, so only the folder
    // itself can be changed.
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat status
    {};
    // With looked given, the folder opened must be the one stat'ed before (same device and inode);
    // one swapped in since is left alone and false is returned.
    bool own = ::fstat(folder, &status) == 0 && status.st_uid == ::geteuid() &&
               (!looked || (status.st_dev == looked->st_dev && status.st_ino == looked->st_ino));
    if (own && (status.st_mode & OpenBits)) {
        own = narrowOpenEntry(folder, status);
        if (narrowed)
            *narrowed = own;
    }
    ::close(folder);
    // True when the folder is the user's and was narrowed where needed; *narrowed tells whether
    // its mode was changed.
    return own;
}

bool FolderAccess::narrowOpenEntry(int descriptor, const struct stat &status)
{
    if (!(status.st_mode & OpenBits))
        return true;
    // Mode 040775 keeps 0700 here: group and others lose every bit.
    const mode_t kept = status.st_mode & keptBits;
    if (::fchmod(descriptor, kept) == 0)
        return true;
    if (errno != EBADF)
        return false;
    // A descriptor opened only for its path takes no fchmod.
    const QByteArray byDescriptor = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(descriptor);
    return ::chmod(byDescriptor.constData(), kept) == 0;
}
