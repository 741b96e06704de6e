// Placeholder for the shared test helpers.
