/*
 * Roots the engine's throwable types in std::runtime_error, so the message lives in what() and a
 * handler for std::exception also catches them. Each macro line adds a subclass whose name is read
 * back through a virtual call, and ExceptionText turns a caught exception into one line of text
 * for a log or a script.
 */
#pragma once
// Project exception base. Text() gives the "Type: message" form scripts see.
#include <stdexcept>
#include <string>

namespace OvyraEngine {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  // Simple name of the exception's type, the part before ": ".
  virtual const char* TypeName() const noexcept { return "Exception"; }
  const char* Message() const noexcept { return what(); }
  // The name comes from the thrown type even through a base reference: a KeyNotFoundException with
  // message "x" gives "KeyNotFoundException: x".
  std::string Text() const { return std::string(TypeName()) + ": " + what(); }
};

// Base decides which catch clauses match, so a catch of IOException also takes
// FileNotFoundException.
#define OVYRA_EXCEPTION(Name, Base)                                      \
  class Name : public Base {                                             \
   public:                                                               \
    using Base::Base;                                                    \
    const char* TypeName() const noexcept override { return #Name; }     \
  };

OVYRA_EXCEPTION(ArgumentException, Exception)
OVYRA_EXCEPTION(ArgumentNullException, ArgumentException)
OVYRA_EXCEPTION(ArgumentOutOfRangeException, ArgumentException)
OVYRA_EXCEPTION(InvalidOperationException, Exception)
OVYRA_EXCEPTION(InvalidCastException, Exception)
OVYRA_EXCEPTION(NullReferenceException, Exception)
OVYRA_EXCEPTION(IndexOutOfRangeException, Exception)
OVYRA_EXCEPTION(NotSupportedException, Exception)
OVYRA_EXCEPTION(NotImplementedException, Exception)
OVYRA_EXCEPTION(FormatException, Exception)
OVYRA_EXCEPTION(OverflowException, Exception)
OVYRA_EXCEPTION(IOException, Exception)
OVYRA_EXCEPTION(FileNotFoundException, IOException)
OVYRA_EXCEPTION(KeyNotFoundException, Exception)
OVYRA_EXCEPTION(TimeoutException, Exception)

// Text of any exception in the "Type: message" form.
inline std::string ExceptionText(const std::exception& e) {
  // Exceptions from outside this family, such as std::bad_alloc, have no TypeName and get the
  // fixed prefix.
  if (auto* p = dynamic_cast<const Exception*>(&e)) return p->Text();
  return std::string("Exception: ") + e.what();
}

}  // namespace OvyraEngine
