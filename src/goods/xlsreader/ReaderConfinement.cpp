#include "goods/xlsreader/ReaderConfinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Rights newer than the system's kernel headers; the values are kernel ABI.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif
#ifndef LANDLOCK_ACCESS_FS_IOCTL_DEV
#define LANDLOCK_ACCESS_FS_IOCTL_DEV (1ULL << 15)
#endif

namespace ReaderConfinement {
namespace {

// The ruleset attribute as of Landlock ABI 6; older kernels are handed the
// leading part they know.
struct RulesetAttr
{
    uint64_t handledAccessFs;
    uint64_t handledAccessNet;
    uint64_t scoped;
};
constexpr uint64_t kNetBindTcp = 1ULL << 0;
constexpr uint64_t kNetConnectTcp = 1ULL << 1;
constexpr uint64_t kScopeAbstractUnixSocket = 1ULL << 0;
constexpr uint64_t kScopeSignal = 1ULL << 1;

bool Sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::string Reason(const char *step, int error)
{
    return std::string(step) + ": " + strerror(error);
}

bool Limit(int resource, rlim_t soft, rlim_t hard, std::string &error)
{
    const rlimit limit{soft, hard};
    if (setrlimit(resource, &limit) == 0)
        return true;
    error = Reason("setrlimit", errno);
    return false;
}

// Nothing inherited beyond the three standard streams: a socket or file the
// parent leaked would otherwise stay usable past every rule below.
void CloseInheritedFiles()
{
    if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0)
        return;
    const long highest = sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (highest > 0 ? highest : 1024); ++fd)
        close(int(fd));
}

uint64_t HandledFsRights(int abi)
{
    uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1; // ABI 1: bits 0 to 12
    if (abi >= 2)
        rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
    if (abi >= 5)
        rights |= LANDLOCK_ACCESS_FS_IOCTL_DEV;
    return rights;
}

bool AllowBeneath(int ruleset, const char *path, uint64_t rights, std::string &error)
{
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0) {
        error = Reason("open for the rules", errno);
        return false;
    }
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights;
    rule.parent_fd = fd;
    const long added =
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    const int saved = errno;
    close(fd);
    if (added != 0) {
        error = Reason("landlock_add_rule", saved);
        return false;
    }
    return true;
}

// Returns the ABI version applied, 0 when the kernel has no Landlock, -1 on
// failure.
int RestrictPaths(const char *file, const char *gconvDir, std::string &error)
{
    const long abi =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 0) {
        if (errno == ENOSYS || errno == EOPNOTSUPP)
            return 0; // not built in, or switched off at boot
        error = Reason("landlock", errno);
        return -1;
    }

    RulesetAttr attr{};
    attr.handledAccessFs = HandledFsRights(int(abi));
    size_t size = sizeof attr.handledAccessFs;
    if (abi >= 4) {
        // No TCP port may be bound or connected to.
        attr.handledAccessNet = kNetBindTcp | kNetConnectTcp;
        size += sizeof attr.handledAccessNet;
    }
    if (abi >= 6) {
        // No signals to other processes, no abstract sockets outside.
        attr.scoped = kScopeAbstractUnixSocket | kScopeSignal;
        size += sizeof attr.scoped;
    }
    const int ruleset = int(syscall(SYS_landlock_create_ruleset, &attr, size, 0));
    if (ruleset < 0) {
        error = Reason("landlock_create_ruleset", errno);
        return -1;
    }
    bool ok = AllowBeneath(ruleset, file, LANDLOCK_ACCESS_FS_READ_FILE, error);
    // iconv loads its converters on demand, from inside FreeXL.
    if (ok && gconvDir && *gconvDir && access(gconvDir, R_OK | X_OK) == 0)
        ok = AllowBeneath(ruleset, gconvDir,
                          LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR, error);
    if (ok && syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) {
        error = Reason("landlock_restrict_self", errno);
        ok = false;
    }
    close(ruleset);
    return ok ? int(abi) : -1;
}

// Any of these ends the process at once. FreeXL starts no threads, so clone
// goes as a whole; io_uring could open sockets without passing this filter.
const char *const kForbidden[] = {
    "socket",
    "socketpair",
    "fork",
    "vfork",
    "clone",
    "clone3",
    "execve",
    "execveat",
    "ptrace",
    "process_vm_readv",
    "process_vm_writev",
    "io_uring_setup",
    "io_uring_enter",
    "io_uring_register",
};

bool ForbidSystemCalls(std::string &error)
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter) {
        error = "seccomp_init failed";
        return false;
    }
    // A call through another architecture's entry (int 0x80) would dodge
    // the numbers below.
    int result = seccomp_attr_set(filter, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS);
    for (const char *name : kForbidden) {
        const int number = seccomp_syscall_resolve_name(name);
        if (result == 0 && number != __NR_SCMP_ERROR)
            result = seccomp_rule_add(filter, SCMP_ACT_KILL_PROCESS, number, 0);
    }
    if (result == 0)
        result = seccomp_load(filter);
    seccomp_release(filter);
    if (result != 0) {
        error = Reason("seccomp", -result);
        return false;
    }
    return true;
}

} // namespace

Outcome Confine(const char *file, const char *gconvDir)
{
    Outcome outcome;
    // The system's converters only, whatever the caller's environment says.
    unsetenv("GCONV_PATH");
    CloseInheritedFiles();
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        outcome.error = Reason("no_new_privs", errno);
        return outcome;
    }
    outcome.landlockAbi = RestrictPaths(file, gconvDir, outcome.error);
    if (outcome.landlockAbi < 0)
        return outcome;
    // AddressSanitizer reserves terabytes of address space before main.
    if ((!Sanitized() && !Limit(RLIMIT_AS, kAddressSpaceBytes, kAddressSpaceBytes, outcome.error))
        || !Limit(RLIMIT_CPU, kCpuSeconds, kCpuSeconds + 5, outcome.error)
        || !Limit(RLIMIT_FSIZE, 0, 0, outcome.error) || !Limit(RLIMIT_CORE, 0, 0, outcome.error)
        || !Limit(RLIMIT_NOFILE, kOpenFiles, kOpenFiles, outcome.error))
        return outcome;
    if (!ForbidSystemCalls(outcome.error))
        return outcome;
    outcome.ok = true;
    return outcome;
}

} // namespace ReaderConfinement
