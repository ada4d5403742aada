/*
 * Keeps the table of jobs and prints them through one child process at a time. Create adds a job
 * without a document, Receive stores the document and calls StartNext, and Finished records the
 * outcome and calls StartNext again, which keeps the queue moving. A nonzero printing_ marks the
 * worker as busy and names the job that process_ is running. Ended jobs stay in the table for a
 * while, but their documents are deleted.
 */
#include "printer/ipp/print_queue.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace skellion_ipp {
namespace {

// Ended jobs kept for Get-Jobs; older ones are forgotten.
constexpr std::size_t kEndedJobsKept = 500;

}  // namespace

// Must be called before the child starts: the modifier runs in the child between fork and exec,
// and the death signal setting lasts through the exec.
void EndWithThisProcess(QProcess& child) {
  child.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

PrintQueue::PrintQueue(QString command, QString folder)
    : command_(std::move(command)), folder_(std::move(folder)), started_(QDateTime::currentDateTimeUtc()) {
  // Documents of a printer that ended while they waited are no one's.
  QDir spool(folder_);
  // The pattern has to match the names Receive gives. Ids start at 1 again in each run, so the
  // names are reused.
  for (const QString& stale : spool.entryList({"queued-*.pdf"}, QDir::Files)) spool.remove(stale);
}

PrintQueue::~PrintQueue() {
  if (process_) {
    // Without this, the kill would be reported to Finished during the wait, and that would start
    // the next job.
    process_->disconnect();
    process_->kill();
    process_->waitForFinished(5000);
  }
}

int PrintQueue::UpTime() const {
  // Counts from 1, so that 0 in a job's times can mean "not yet"; a clock set back before the
  // start also gives 1.
  return static_cast<int>(std::max<qint64>(1, started_.secsTo(QDateTime::currentDateTimeUtc()) + 1));
}

// The reference holds only until the next Create, which may move the jobs in the vector.
PrintJob& PrintQueue::Create(const QString& name, const QString& user) {
  const auto ended = std::count_if(jobs_.begin(), jobs_.end(), [](const PrintJob& job) { return job.Ended(); });
  // With 500 ended jobs the earliest created of them goes, before the new one is added; waiting
  // and printing jobs are never dropped.
  if (static_cast<std::size_t>(ended) >= kEndedJobsKept)
    jobs_.erase(std::find_if(jobs_.begin(), jobs_.end(), [](const PrintJob& job) { return job.Ended(); }));
  PrintJob& job = jobs_.emplace_back();
  job.id = nextId_++;
  job.name = name;
  job.user = user;
  job.createdAt = UpTime();
  return job;
}

PrintJob* PrintQueue::Job(int id) {
  for (PrintJob& job : jobs_)
    if (job.id == id) return &job;
  return nullptr;
}

const PrintJob* PrintQueue::Find(int id) const { return const_cast<PrintQueue*>(this)->Job(id); }

bool PrintQueue::Printing() const { return printing_ != 0; }

int PrintQueue::Unfinished() const {
  return static_cast<int>(std::count_if(jobs_.begin(), jobs_.end(), [](const PrintJob& job) { return !job.Ended(); }));
}

bool PrintQueue::Receive(int id, const QByteArray& document) {
  PrintJob* job = Job(id);
  if (!job || job->Ended()) return false;
  const QString path = QDir(folder_).filePath(QString("queued-%1.pdf").arg(id));
  QFile file(path);
  // A short write, as on a full disk, counts as a failure: the partial file is removed and the job
  // aborted.
  if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.flush()) {
    file.remove();
    End(*job, JobState::kAborted, "aborted-by-system", "the document could not be kept for printing");
    return false;
  }
  // A set path is what makes a pending job eligible in StartNext.
  job->document = path;
  job->reason = "none";
  job->message = "Job pending.";
  StartNext();
  return true;
}

bool PrintQueue::Cancel(int id) {
  PrintJob* job = Job(id);
  if (!job || job->Ended()) return false;
  if (job->id == printing_) {
    // The job stays in processing until the child has ended; Finished then sees this flag and
    // records the cancel, even if the exit code is 0.
    cancelRequested_ = true;
    job->reason = "processing-to-stop-point";
    process_->terminate();
    return true;
  }
  End(*job, JobState::kCanceled, "job-canceled-by-user", "Job canceled by user.");
  return true;
}

void PrintQueue::StartNext() {
  if (printing_) return;
  // Takes the first ready job in table order, so job 3 goes ahead of job 4 if both have documents,
  // whichever came first.
  const auto next = std::find_if(jobs_.begin(), jobs_.end(), [](const PrintJob& job) {
    return job.state == JobState::kPending && !job.document.isEmpty();
  });
  if (next == jobs_.end()) return;
  next->state = JobState::kProcessing;
  next->reason = "job-printing";
  next->message = "Job printing.";
  next->processingAt = UpTime();
  printing_ = next->id;
  cancelRequested_ = false;
  lastError_.clear();
  process_ = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("IPP_JOB_NAME", next->name);
  process_->setProcessEnvironment(environment);
  EndWithThisProcess(*process_);
  process_->setProcessChannelMode(QProcess::ForwardedOutputChannel);
  connect(process_.get(), &QProcess::readyReadStandardError, this, [this] {
    const QByteArray text = process_->readAllStandardError();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    // A later error line replaces an earlier one; the last becomes the message of an aborted job.
    for (const QByteArray& line : text.split('\n'))
      if (line.startsWith("ERROR: ")) lastError_ = QString::fromUtf8(line.mid(7)).trimmed();
  });
  connect(process_.get(), &QProcess::finished, this,
          [this](int exitCode, QProcess::ExitStatus status) { Finished(exitCode, status == QProcess::CrashExit); });
  connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A command that fails to start emits no finished signal, so it is handled here. Other errors
    // are left to finished, or the job would be ended twice.
    if (error == QProcess::FailedToStart) Finished(-1, true);
  });
  process_->start(command_, {next->document});
}

void PrintQueue::Finished(int exitCode, bool crashed) {
  PrintJob* job = Job(printing_);
  // Runs inside a signal of this very process object, so deletion must wait for the event loop.
  process_.release()->deleteLater();
  // Must be cleared before StartNext, which returns at once while a job is printing.
  printing_ = 0;
  if (job) {
    if (cancelRequested_)
      End(*job, JobState::kCanceled, "job-canceled-by-user", "Job canceled by user.");
    else if (!crashed && exitCode == 0)
      End(*job, JobState::kCompleted, "job-completed-successfully", "Job completed.");
    else
      End(*job, JobState::kAborted, "aborted-by-system",
          !lastError_.isEmpty() ? lastError_
          : crashed             ? QString("the job command ended without finishing the job")
                                : QString("the job command failed with status %1").arg(exitCode));
  }
  StartNext();
}

void PrintQueue::End(PrintJob& job, JobState state, const QByteArray& reason, const QString& message) {
  job.state = state;
  job.reason = reason;
  job.message = message;
  job.completedAt = UpTime();
  if (!job.document.isEmpty()) QFile::remove(job.document);
}

}  // namespace skellion_ipp
