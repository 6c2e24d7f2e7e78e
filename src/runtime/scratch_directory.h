// A door's scratch directory and the results file in it.
//
// Several copies of a door run at once in one directory, one per node, so
// each process keeps its own: a directory named by its process id below a
// shared one ("FIND3$$$\1234\QOVFIND3.$$$"). The shared directory is made
// when needed and goes with the last copy that leaves it. What a process
// that no longer exists left behind is cleared by the next run; a directory
// that carries this process's own id is this run's, whoever made it.
#pragma once

#include <string>

namespace qov::runtime {

class ScratchDirectory {
 public:
  // shared: the directory below the current one that all copies use
  // ("FIND3$$$"); fileName: the results file's name ("QOVFIND3.$$$").
  // processId: whose directory this is; 0 for this process.
  ScratchDirectory(std::string shared, std::string fileName, long processId = 0);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& dir() const { return dir_; }
  const std::string& resultsFile() const { return resultsFile_; }
  // Creates the directory; one left by an earlier run is used as it is.
  void Create() const;
  bool ResultsExist() const;
  void DeleteResults() const;
  // Deletes the results file and removes the directory, when they exist.
  void Remove() const;
  // The results stay for the host when the program ends now.
  void KeepAtExit() { keep_ = true; }
  // Removes the results and directories of processes that no longer exist.
  void ClearLeftOvers() const;

 private:
  std::string shared_;
  std::string fileName_;
  long processId_;
  std::string dir_;
  std::string resultsFile_;
  int exitHandler_ = -1;
  bool keep_ = false;
};

}  // namespace qov::runtime
