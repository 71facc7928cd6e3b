// Replaced by the imaging sources.
