#include "extlibs/frame/command_processor.h"

#include <cstdlib>
#include <string>

#include "extlibs/frame/extension_frame.h"

namespace extlib {

int RunCommandLine(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string command;
  if (argc != 1 || !WideArgument(cx, argv[0], command)) return 0;
  // Running the caller's command is this function's whole job.
  *rval = IntegerAnswer(std::system(ToUtf8(command).c_str()) != -1);
  return 1;
}

}  // namespace extlib
