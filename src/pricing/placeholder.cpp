// Keeps the library non-empty while its folder fills; remove once the folder has sources.
