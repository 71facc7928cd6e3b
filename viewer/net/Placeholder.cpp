// Replaced by the HTTP client sources.
