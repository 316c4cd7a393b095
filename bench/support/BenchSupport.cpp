#include "support/BenchSupport.h"

#include "core/modDB.h"
#include "core/modGlobal.h"
#include "initdb/DatabaseFiles.h"
#include "platform/sys/ProgramDir.h"

#include <QFile>

#include <cstdio>
#include <malloc.h>

namespace bench {

ProgramDatabases::ProgramDatabases()
{
    qputenv("NIMBRA_HOME", m_dir.path().toUtf8());
    sys::setExeName(QStringLiteral("Nimbra"));
}

ProgramDatabases::~ProgramDatabases()
{
    gcnDB.close();
}

bool ProgramDatabases::open()
{
    const sys::Status created = createMissingDatabases(m_dir.path(), sys::exeName());
    if (!created.ok()) {
        std::fprintf(stderr, "%s\n", created.problem().toUtf8().constData());
        return false;
    }
    openWorkDatabase(gcnDB, workDatabasePath(), priceDatabasePath());
    return true;
}

QList<QDate> weekdays(const QDate &first, int count)
{
    QList<QDate> days;
    for (QDate day = first; days.size() < count; day = day.addDays(1))
        if (day.dayOfWeek() <= 5)
            days << day;
    return days;
}

QString stockCode(int stock)
{
    return stock == 0 ? kReferenceCode : QString::number(1000 + stock);
}

void addStocks(int count, const QString &market)
{
    db::Statement bond = gcnDB.prepare(
        QStringLiteral("insert into tmbond (銘柄コード, 市場コード, 会社名, 単元株数) values (?, ?, ?, 100)"));
    for (int stock = 0; stock < count; ++stock) {
        bond.reset();
        bond.bindAll(stockCode(stock), market, QStringLiteral("ベンチ株式%1").arg(stock));
        bond.run();
    }
}

namespace {

// A size of the process's status ("VmHWM" its peak resident size, "VmRSS" its resident
// size now), in kB; -1 when it cannot be read.
long statusKB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(field + ':'))
                return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

void printPeakResidentSize()
{
    std::printf("peak resident size: %.1f MB\n", static_cast<double>(statusKB("VmHWM")) / 1024.0);
}

double residentRiseMB(const std::function<void()> &work)
{
    malloc_trim(0); // what earlier work freed goes back to the system, so that the rise is this work's
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1) // 5: the peak is reset to now
        return -1;
    clearRefs.close();
    const long before = statusKB("VmRSS");
    work();
    return static_cast<double>(statusKB("VmHWM") - before) / 1024.0;
}

} // namespace bench
