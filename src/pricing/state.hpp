#pragma once
// The application's variables: one PricingState lives for the whole run, and every field
// keeps its last value from one screen to the next.
#include <variant>

#include "console/text.hpp"

namespace pricing {

struct PricingState {
  console::Text choice;       // the main menu's selection and the Enter waits of title and help
  console::Text printedCopy;  // "DO YOU WANT A PRINTED COPY (Y/N) ?"
  console::Text description;
  console::Number cost = 0;
  console::Number percentMarkup = 0;
  console::Number sellingPrice = 0;

  // Results of the calculators.
  console::Number markupFraction = 0;
  console::Number dollarMarkup = 0;
  console::Number markupOnCost = 0;
  console::Number markupOnSelling = 0;
  console::Number presentMarkup = 0;
  console::Number desiredMarkdown = 0;
  console::Number markupOnOriginalCost = 0;
  console::Number markdownOnSellPrice = 0;
  console::Number newSellingPrice = 0;  // printed on the markdown list only

  console::Text printItemAnswer;
  console::Text anotherItemAnswer;
  console::Text readyKey;  // the printer-ready prompt and the keys drained after it
};

// A field that a form row or a printed column holds.
using TextField = console::Text PricingState::*;
using NumberField = console::Number PricingState::*;
using Field = std::variant<std::monostate, TextField, NumberField>;

}  // namespace pricing
