// The application library: every subsystem of ZYUtility lives in app/<subsystem>/.
