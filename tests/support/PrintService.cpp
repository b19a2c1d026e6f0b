/*
 * Runs a private CUPS scheduler for the test process and hands the PDFs printed through it back to
 * the tests. All functions share one Service object, whose guardPipe tells whether the service was
 * started and whose socket path tells clients where to go. Starting it runs in a fixed order: make
 * a temporary folder, write the configuration, spawn a shell guard that launches cupsd, then poll
 * the socket until it accepts. After that, queues are added with lpadmin, and finished jobs are
 * fetched by polling the scheduler and counting how many were already handed out. The guard reads
 * from a pipe held open here, so closing that pipe by any kind of exit shuts down cupsd and
 * deletes the folder.
 */
#include "support/PrintService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cups/cups.h>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestEnv.h"

extern char** environ;

namespace testenv {

namespace {

constexpr int StartTimeoutMs = 30000;
constexpr int JobTimeoutMs = 60000;

// Ends the scheduler once the pipe on its standard input closes, which
// happens when the test process ends, however it ends; then removes the
// service's folder. It ignores the signals that end a test run, so a run
// stopped by hand still cleans up. The scheduler runs in a mount namespace
// of its own where the service's folder is /etc/cups, as that is where
// cups-pdf reads its configuration; it ends with the guard.
const char* const GuardScript = R"(trap '' HUP INT TERM PIPE
unshare --mount --propagation private setpriv --pdeathsig KILL sh -c 'mount --bind "$1/etc" /etc/cups && exec cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"' cupsd "$1" </dev/null >"$1/log/cupsd.out" 2>&1 &
cupsd=$!
read -r _
kill -TERM "$cupsd" 2>/dev/null
wait "$cupsd"
rm -rf "$1"
)";

// State of the one service in this process. guardPipe doubles as the marker for a started service:
// it is -1 until startGuard succeeds, and the destructor, startPrintService and addPdfQueue decide
// by it.
struct Service {
    QString base;   // the service's folder; empty until it runs
    QString socket; // where the scheduler listens
    QString none;   // a socket path where nothing listens
    pid_t guard = 0;
    int guardPipe = -1; // write end; closing it ends the service
    std::map<QString, int> taken; // finished jobs already handed out, per queue

    // The process waits a while for the guard to clean up, never for ever.
    ~Service()
    {
        if (guardPipe < 0)
            return;
        // The guard's read now meets end of file, so its script goes on to stop cupsd, wait for it
        // and remove the folder.
        close(guardPipe);
        QDeadlineTimer deadline(StartTimeoutMs);
        int status = 0;
        // waitpid gives 0 only while the guard still runs. Its pid, or -1 if guardAlive has
        // already reaped it, ends the loop at once.
        while (waitpid(guard, &status, WNOHANG) == 0 && !deadline.hasExpired())
            QThread::msleep(5);
    }
};

Service& service()
{
    // Built on the first call and destroyed at normal process exit, which is when the destructor
    // shuts the service down.
    static Service s;
    return s;
}

// Sends this process's CUPS calls, and those of children that inherit its environment, to the
// given socket. The variable alone is not enough, because libcups may already have cached a
// server, so cupsSetServer replaces that as well.
void pointAt(const QString& socket)
{
    const QByteArray s = socket.toLocal8Bit();
    setenv("CUPS_SERVER", s.constData(), 1);
    // libcups prefers the printer named in these variables to the server's default, so a user's
    // setting would override the queue that addPdfQueue makes the default.
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    cupsSetServer(s.constData());
}

bool writeFile(const QString& path, const QString& text, QString* error)
{
    QFile f(path);
    // Compares byte counts, not characters: "ü" is one QChar but two bytes in UTF-8.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size())
        return true;
    *error = QStringLiteral("%1: %2").arg(path, f.errorString());
    return false;
}

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// What the scheduler said, for the report of a failure.
QString logs()
{
    const QString base = service().base;
    QString out = readFile(base + "/log/cupsd.out");
    const QStringList errors = readFile(base + "/log/error_log").split('\n');
    // Keeps the last 15 pieces: with 40 it starts at index 25, with 8 the max turns -7 into 0. A
    // log that ends in a newline yields an empty last piece, so 14 real lines remain.
    out += errors.mid(std::max<qsizetype>(0, errors.size() - 15)).join('\n');
    return out;
}

bool accepts(const QString& socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = socketPath.toLocal8Bit();
    // The >= leaves room for the terminating zero, which the zero-initialised addr supplies: with
    // 108 bytes in sun_path, a path of 107 bytes fits and one of 108 is refused.
    if (size_t(p.size()) >= sizeof addr.sun_path) {
        close(fd);
        return false;
    }
    memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

bool guardAlive()
{
    int status = 0;
    // Once the guard has ended, this call reaps it; later calls then get -1, which also reads as
    // not alive.
    return waitpid(service().guard, &status, WNOHANG) == 0;
}

bool startGuard(QString* error)
{
    Service& s = service();
    int fds[2];
    // Close-on-exec keeps the write end out of every program started from here. A copy living on
    // in a child would hold the pipe open, and the guard would not notice that this process is
    // gone.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = QStringLiteral("keine Pipe");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 0 does not inherit close-on-exec, so the shell keeps the read end as
    // its standard input.
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const QByteArray base = s.base.toLocal8Bit();
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(GuardScript),
                    const_cast<char*>("drumo-cups-guard"), const_cast<char*>(base.constData()), nullptr};
    // The argument after the script becomes $0 and the folder becomes $1, which the script uses
    // for its paths. posix_spawn returns the error number itself, hence the test of rc.
    const int rc = posix_spawn(&s.guard, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        *error = QStringLiteral("/bin/sh startet nicht");
        return false;
    }
    s.guardPipe = fds[1];
    return true;
}

// Creates the folder tree and both configuration files. Needs base and socket set, and must finish
// before startGuard, whose script mounts etc and starts cupsd with these files.
bool configure(QString* error)
{
    const QString b = service().base;
    for (const char* dir :
         {"etc", "etc/ppd", "etc/ssl", "spool", "spool/tmp", "cache", "state", "log", "out", "pdfspool", "taken", "drivers"})
        if (!QDir().mkpath(b + '/' + dir)) {
            *error = b + '/' + dir + QStringLiteral(": nicht angelegt");
            return false;
        }
    const QString files = QStringLiteral("ServerRoot %1/etc\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/spool/tmp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "ServerKeychain %1/etc/ssl\n"
                                         "Printcap %1/state/printcap\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\n"
                                         "PageLog %1/log/page_log\n"
                                         "SystemGroup root\n"
                                         "User lp\n"
                                         "Group lp\n"
                                         "FileDevice No\n")
                              .arg(b);
    // The Unix socket is the only Listen entry, so no network port is opened. MaxLogSize 0 turns
    // log rotation off, which keeps error_log in one piece for logs().
    const QString daemon = QStringLiteral("Listen %1\n"
                                          "LogLevel info\n"
                                          "MaxLogSize 0\n"
                                          "Browsing No\n"
                                          "BrowseLocalProtocols none\n"
                                          "DefaultShared No\n"
                                          "DefaultAuthType None\n"
                                          "WebInterface No\n"
                                          "DefaultPaperSize A4\n"
                                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                               .arg(service().socket);
    return writeFile(b + "/etc/cups-files.conf", files, error) && writeFile(b + "/etc/cupsd.conf", daemon, error);
}

bool run(const QString& program, const QStringList& args, QString* error)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set explicitly, so the command reaches the own service even while usePrintService(false) has
    // this process pointed elsewhere.
    env.insert("CUPS_SERVER", service().socket);
    p.setProcessEnvironment(env);
    p.start(program, args);
    // waitForFinished is false both when the program cannot start and when it takes too long. The
    // exit code means something only after a normal exit, so that is tested first.
    if (p.waitForFinished(StartTimeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    *error = QStringLiteral("%1 %2: %3 %4").arg(program, args.join(' '), p.errorString(),
                                                QString::fromLocal8Bit(p.readAllStandardError()));
    return false;
}

QString queueFolder(const QString& queue)
{
    return service().base + "/out/" + queue;
}

// The jobs of the queue that are over (completed, cancelled or aborted), oldest first.
std::vector<std::pair<int, ipp_jstate_t>> finished(const QString& queue)
{
    std::vector<std::pair<int, ipp_jstate_t>> out;
    const QByteArray sock = service().socket.toLocal8Bit();
    // Connects to the service's socket directly, whatever pointAt has set. On failure the list is
    // empty, which callers can't tell from a queue without finished jobs.
    http_t* http = httpConnect2(sock.constData(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
    if (!http)
        return out;
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the caller's. An error gives -1, and the loop
    // then adds nothing.
    const int n = cupsGetJobs2(http, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_COMPLETED);
    for (int i = 0; i < n; ++i)
        out.emplace_back(jobs[i].id, jobs[i].state);
    cupsFreeJobs(n, jobs);
    httpClose(http);
    // Pairs sort by job id first, and ids rise with submission, so the index of a job in this list
    // matches its turn in the queue.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

void isolatePrinting()
{
    // The path lies in a new empty directory, so no socket exists there. usePrintService returns
    // to this path, so this function has to run before it.
    service().none = freshDir("kein-druckdienst") + "/cups.sock";
    pointAt(service().none);
}

bool canRunPrintService(QString* why)
{
    if (geteuid() != 0) {
        *why = QStringLiteral("Der eigene Druckdienst braucht root: CUPS startet cups-pdf nur als root.");
        return false;
    }
    // The service sees its folder as /etc/cups in a mount namespace of its
    // own, which a container may not grant.
    static const bool ownMounts = [] {
        // Tries the real operation once per process; the static keeps the answer for later calls.
        QProcess p;
        p.start("unshare", {"--mount", "--propagation", "private", "true"});
        return p.waitForFinished(StartTimeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    if (!ownMounts)
        *why = QStringLiteral("Der eigene Druckdienst braucht einen eigenen Mount-Namensraum (unshare --mount).");
    return ownMounts;
}

bool startPrintService(QString* error)
{
    Service& s = service();
    // Already started: a repeated call only points printing back at the service, for example after
    // usePrintService(false).
    if (s.guardPipe >= 0) {
        pointAt(s.socket);
        return true;
    }
    // mkdtemp replaces the X characters inside this buffer, so afterwards tmpl holds the actual
    // folder name.
    QByteArray tmpl = QDir::tempPath().toLocal8Bit() + "/drumo-cups-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        *error = QStringLiteral("kein Ordner für den Druckdienst");
        return false;
    }
    // The filters run as lp and read the spool below it.
    chmod(tmpl.constData(), 0755);
    s.base = QString::fromLocal8Bit(tmpl);
    s.socket = s.base + "/cups.sock";
    if (!configure(error))
        return false;
    if (!startGuard(error))
        return false;
    QDeadlineTimer deadline(StartTimeoutMs);
    while (!accepts(s.socket)) {
        if (!guardAlive() || deadline.hasExpired()) {
            *error = QStringLiteral("Der Druckdienst nimmt keine Verbindung an.\n") + logs();
            return false;
        }
        QThread::msleep(5);
    }
    pointAt(s.socket);
    return true;
}

void usePrintService(bool own)
{
    // Asking for the own service before it has a socket path also ends at the dead socket, not at
    // the machine's printers.
    pointAt(own && !service().socket.isEmpty() ? service().socket : service().none);
}

QString cupsPdfPpd()
{
    return QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
}

QString cupsPdfPpdWith(const QList<QPair<QString, QString>>& lines)
{
    QStringList ppd = readFile(cupsPdfPpd()).split('\n');
    // The pairs apply in order to the line as already replaced: with (A, B1) and (B, C), a line
    // "A5" first becomes "B1" and then "C".
    for (QString& line : ppd)
        for (const auto& [key, replacement] : lines)
            if (line.startsWith(key))
                line = replacement;
    // Gives each copy its own name, drucker1.ppd, drucker2.ppd and so on, so an earlier driver
    // file is not overwritten.
    static int n = 0;
    const QString path = (service().base.isEmpty() ? freshDir("ppd") : service().base + "/drivers") +
                         QStringLiteral("/drucker%1.ppd").arg(++n);
    QString error;
    return writeFile(path, ppd.join('\n'), &error) ? path : QString();
}

bool addPdfQueue(const QString& name, const QString& ppd, QString* error)
{
    Service& s = service();
    if (s.guardPipe < 0) {
        *error = QStringLiteral("Der Druckdienst läuft nicht.");
        return false;
    }
    const QString out = queueFolder(name);
    if (!QDir().mkpath(out)) {
        *error = out + QStringLiteral(": nicht angelegt");
        return false;
    }
    // cups-pdf picks its configuration by the name in the device URI: for cups-pdf:/x it reads
    // cups-pdf-x.conf from /etc/cups, which is this etc folder inside the scheduler's mount
    // namespace. AnonDirName equals Out, so jobs without a known local user land in the same
    // folder.
    const QString conf = QStringLiteral("Out %1\nAnonDirName %1\nSpool %2/pdfspool\nLog %2/log\nLogType 1\nGrp lp\n")
                             .arg(out, s.base);
    if (!writeFile(s.base + "/etc/cups-pdf-" + name + ".conf", conf, error))
        return false;
    // A job that fails is given up, not the printer stopped for the next.
    if (!run("lpadmin", {"-p", name, "-E", "-v", "cups-pdf:/" + name, "-P", ppd, "-o", "printer-error-policy=abort-job"},
             error))
        return false;
    if (!run("lpadmin", {"-d", name}, error))
        return false;
    // A queue added again keeps its finished jobs: they are not the next.
    s.taken[name] = finishedJobs(name);
    return true;
}

int finishedJobs(const QString& queue)
{
    return int(finished(queue).size());
}

QString takePrintedPdf(const QString& queue, QString* error)
{
    Service& s = service();
    // The count of jobs handed out is also the index of the next one: after two, jobs[2] is the
    // third. A queue not yet in the map starts at 0.
    const size_t next = size_t(s.taken[queue]);
    QDeadlineTimer deadline(JobTimeoutMs);
    for (;;) {
        const auto jobs = finished(queue);
        if (jobs.size() > next) {
            const auto [id, state] = jobs[next];
            if (state != IPP_JSTATE_COMPLETED) {
                *error = QStringLiteral("Druckauftrag %1 nicht ausgeführt (Zustand %2).\n").arg(id).arg(int(state)) + logs();
                return QString();
            }
            const QFileInfoList pdfs = QDir(queueFolder(queue)).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time);
            // PDFs already taken were moved out, so exactly one file can belong to this job. If
            // two jobs finish before the first is taken, two files lie here and the call fails;
            // take each PDF before printing the next.
            if (pdfs.size() != 1) {
                *error = QStringLiteral("Druckauftrag %1: %2 PDF-Dateien statt einer.\n").arg(id).arg(pdfs.size()) + logs();
                return QString();
            }
            // Into the service's folder, which goes with the service whatever happens.
            const QString taken = s.base + QStringLiteral("/taken/%1-%2.pdf").arg(queue).arg(id);
            // QFile::rename does not overwrite, and the job id keeps names apart: job 7 of queue a
            // becomes taken/a-7.pdf.
            if (!QFile::rename(pdfs.first().filePath(), taken)) {
                *error = pdfs.first().filePath() + QStringLiteral(": nicht verschoben");
                return QString();
            }
            // The queue advances only here; after an error return the next call looks at the same
            // job again.
            s.taken[queue] = int(next) + 1;
            return taken;
        }
        // Tested after the job list, so a job that finishes just before the deadline still counts.
        if (deadline.hasExpired()) {
            *error = QStringLiteral("Kein Druckauftrag auf %1 fertig geworden.\n").arg(queue) + logs();
            return QString();
        }
        QThread::msleep(10);
    }
}

} // namespace testenv
