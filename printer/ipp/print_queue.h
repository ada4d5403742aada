// The printer's jobs, taken while others print: a table of every job the
// printer has been sent since it started, and a worker that runs the job
// command for one job at a time, in the order the jobs became ready. A
// job's end is what the job command's run says: completed when it printed,
// aborted with the command's reason when it failed, canceled when the user
// ended it.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QProcess;

namespace skellion_ipp {

// The child ends when this process does, however it ends.
void EndWithThisProcess(QProcess& child);

enum class JobState { kPending = 3, kProcessing = 5, kCanceled = 7, kAborted = 8, kCompleted = 9 };

struct PrintJob {
  int id = 0;
  QString name;
  QString user;
  JobState state = JobState::kPending;
  // Why it is in its state, as a keyword and as the printer says it.
  QByteArray reason = "job-incoming";
  QString message;
  // The document, once it has come; a job without one waits for it.
  QString document;
  // Seconds since the printer started; 0 until the job gets there.
  int createdAt = 0;
  int processingAt = 0;
  int completedAt = 0;

  bool Ended() const { return state >= JobState::kCanceled; }
};

class PrintQueue : public QObject {
 public:
  // command: the job command, run with the document's path; folder: where
  // the documents wait.
  PrintQueue(QString command, QString folder);
  ~PrintQueue() override;

  // A new job, waiting for its document.
  PrintJob& Create(const QString& name, const QString& user);
  // The job's document has come: false when it cannot be kept.
  bool Receive(int id, const QByteArray& document);
  // False for a job that has ended or does not exist.
  bool Cancel(int id);

  const PrintJob* Find(int id) const;
  const std::vector<PrintJob>& Jobs() const { return jobs_; }
  bool Printing() const;
  int Unfinished() const;
  int UpTime() const;

 private:
  PrintJob* Job(int id);
  void StartNext();
  void Finished(int exitCode, bool crashed);
  void End(PrintJob& job, JobState state, const QByteArray& reason, const QString& message);

  QString command_;
  QString folder_;
  QDateTime started_;
  std::vector<PrintJob> jobs_;
  int nextId_ = 1;
  int printing_ = 0;
  bool cancelRequested_ = false;
  std::unique_ptr<QProcess> process_;
  QString lastError_;
};

}  // namespace skellion_ipp
