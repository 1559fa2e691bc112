// The answers of programs, and the texts of files, kept for one operation of
// the library.
#include "ProgramRunner.h"

#include "DriverSeam.h"
#include "SysRoot.h"

#include <map>
#include <mutex>

namespace vtdm {
namespace {

struct Kept {
  bool ran = false;
  RunResult result;
  bool untilChange = false;  // good only while the device changes stay at:
  uint64_t changes = 0;
};

std::mutex g_lock;
bool g_keeping = false;
unsigned long g_operation = 0;  // counts the operations begun
std::map<std::string, Kept> g_answers;
std::map<std::string, Kept> g_files;  // out holds the text

// The root, the words and what else shapes the answer, each ended by a NUL
// (no word holds one).
std::string KeyOf(const std::vector<std::string>& argv, const RunOptions& options) {
  std::string key = SysRoot();
  key += '\0';
  key += options.mergeStderr ? '1' : '0';
  key += options.input;
  key += '\0';
  for (const std::string& w : argv) {
    key += w;
    key += '\0';
  }
  return key;
}

}  // namespace

bool RunProgramOnce(const std::vector<std::string>& argv, RunResult& result, const RunOptions& options) {
  const std::string key = KeyOf(argv, options);
  unsigned long operation;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    operation = g_operation;
    auto it = g_keeping ? g_answers.find(key) : g_answers.end();
    if (it != g_answers.end() && (!it->second.untilChange || it->second.changes == DeviceChangeCount())) {
      result = it->second.result;
      return it->second.ran;
    }
  }
  // The program runs without the lock: another thread may ask the same at
  // the same time, and both answers are the same.
  Kept answer;
  answer.untilChange = options.untilChange;
  // Counted before the run: a change while it runs makes the answer old.
  answer.changes = DeviceChangeCount();
  RunOptions query = options;
  query.readsOnly = true;
  answer.ran = RunProgram(argv, answer.result, query);
  result = answer.result;
  // A program killed at its time limit says nothing about its answer; one
  // that ran while a new operation began may answer for the old one.
  if (!answer.result.timedOut) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_keeping && g_operation == operation) g_answers[key] = answer;
  }
  return answer.ran;
}

bool ReadFileOnce(const std::string& path, std::string& text) {
  unsigned long operation;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    operation = g_operation;
    auto it = g_keeping ? g_files.find(path) : g_files.end();
    if (it != g_files.end()) {
      text = it->second.result.out;
      return it->second.ran;
    }
  }
  Kept answer;
  answer.ran = ReadFile(path, answer.result.out);
  text = answer.result.out;
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_keeping && g_operation == operation) g_files[path] = answer;
  return answer.ran;
}

unsigned long KeptAnswersOperation() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_operation;
}

bool KeepingAnswers(unsigned long* operation) {
  std::lock_guard<std::mutex> hold(g_lock);
  *operation = g_operation;
  return g_keeping;
}

void BeginKeptAnswers() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_answers.clear();
  g_files.clear();
  g_keeping = true;
  ++g_operation;
}

void KeepAnswers() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_keeping) return;
  g_answers.clear();
  g_files.clear();
  g_keeping = true;
  ++g_operation;
}

void EndKeptAnswers() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_answers.clear();
  g_files.clear();
  g_keeping = false;
  ++g_operation;
}

}  // namespace vtdm
