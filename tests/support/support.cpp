// Shared test support: temporary directories, fixture paths, the GUI driver.
