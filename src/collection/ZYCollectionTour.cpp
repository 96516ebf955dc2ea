void registerCollectionScreenTourSteps() {}
