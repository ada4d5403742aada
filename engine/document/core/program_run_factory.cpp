/*
 * Creates the shared run factory at the first call and returns it ever after.
 */
#include "engine/document/core/program_run_factory.h"

#include "engine/model/runs/run_factory.h"

RunFactory& ProgramRunFactory() {
  static RunFactory factory(65536);
  return factory;
}
