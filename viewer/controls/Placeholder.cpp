// Replaced by the control sources.
