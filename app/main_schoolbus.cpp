/*
 * Hands the command line to Application::Run, whose result becomes the exit status.
 */
#include "app/application.h"

int main(int argc, char** argv) {
  return sb::Application::Run(argc, argv);
}
